#!/usr/bin/env bash
# Installs what the Windows lane needs: the mingw-w64 cross compilers for 32-
# and 64-bit Windows, Wine with both halves, GoogleTest's sources and
# dpkg-source (AGG is built from Debian's source package by
# scripts/windows/build-agg.sh). Idempotent and quick when everything is present.
set -euo pipefail

# libagg-dev names the AGG version whose sources are fetched; the JDK gives
# jni.h; ninja runs the build.
PACKAGES=(g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
          wine wine32:i386 wine64 googletest dpkg-dev libagg-dev openjdk-17-jdk-headless ninja-build)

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
