#!/usr/bin/env bash
# Installs whatever this project needs that the machine lacks. Idempotent and
# quick when everything is present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libagg-dev
  openjdk-17-jdk-headless junit5
  googletest libgtest-dev libbenchmark-dev
  libcairo2-dev
  binutils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Node.js and npm, for the Skia engine of the benchmark only (a Node.js that
# already ships its own npm is left as it is).
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "bootstrap: installing nodejs npm"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq nodejs npm >/dev/null
fi

# The Windows lane has its own, larger set of packages.
if [ -x "$(dirname "$0")/bootstrap-windows.sh" ]; then
  "$(dirname "$0")/bootstrap-windows.sh"
fi
