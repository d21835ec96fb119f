#!/usr/bin/env bash
# The main job: installs what is missing, builds the native libraries and the
# Java classes, draws the gallery through wyr and prints where the PNGs are.
#   run.sh [--out DIR] [--only NAME,NAME...]
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/bootstrap.sh"

echo "== native build"
build_native "$ROOT/build" >/dev/null
echo "== Java"
build_java
rm -rf "$ROOT/out/demo-classes"
mkdir -p "$ROOT/out/demo-classes"
"$JAVAC" -Xlint:all -Werror -d "$ROOT/out/demo-classes" -cp "$ROOT/out/classes:$ROOT/out/test-classes" $(find "$ROOT/demo/src" -name '*.java')

echo "== gallery"
lib="$(native_lib_dir "$ROOT/build")"
out="$ROOT/out/gallery"
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
"$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Djava.awt.headless=true \
  -cp "$ROOT/out/classes:$ROOT/out/demo-classes" com.brenk.wyr.demo.Gallery --out "$out" "${args[@]}"
echo "The gallery is $out/gallery.png; one PNG per panel beside it."
