#!/usr/bin/env bash
# Installs what the Windows lane needs: the 32-bit mingw-w64 cross compiler and
# Wine with its 32-bit half. Idempotent and quick when everything is present.
set -euo pipefail

PACKAGES=(g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

installed() {  # package[:arch]
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

need_update=0
# wine32 lives in the i386 architecture, which apt only offers once enabled.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "bootstrap-windows: enabling the i386 architecture"
  $SUDO dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# A fresh architecture or never-fetched lists need an update; otherwise try the
# lists we have and update only if apt cannot find the packages there.
if [ "$need_update" -eq 0 ] && ! apt-cache show "${missing[@]}" >/dev/null 2>&1; then
  need_update=1
fi
if [ "$need_update" -eq 1 ]; then
  $SUDO apt-get update -qq
fi
echo "bootstrap-windows: installing ${missing[*]}"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
