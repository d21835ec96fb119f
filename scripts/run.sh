#!/usr/bin/env bash
# The main job: installs what is missing, builds the libraries and the jar
# (nothing else: no tests), draws the gallery through wyr with only the jar
# and the demo on the class path, and prints where the PNGs and the jar are.
#   run.sh [--out DIR] [--only NAME,NAME...]
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/bootstrap.sh"

echo "== native libraries and the jar"
WYR_BUILD_TARGET=wyr_jar build_native "$ROOT/build" >/dev/null
jar="$(jar_file "$ROOT/build")"
echo "== demo"
rm -rf "$ROOT/out/demo-classes"
mkdir -p "$ROOT/out/demo-classes"
# GalleryCheck compares with the reference pictures through the tests' helpers: the test command's.
"$JAVAC" -Xlint:all -Werror -d "$ROOT/out/demo-classes" -cp "$jar" $(find "$ROOT/demo/src" -name '*.java' ! -name GalleryCheck.java)

echo "== gallery"
out="$ROOT/out/gallery"
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
# No library property: the loader unpacks the libraries from the jar.
"$JAVA" -Djava.awt.headless=true -cp "$jar:$ROOT/out/demo-classes" com.brenk.wyr.demo.Gallery --out "$out" "${args[@]}"
echo "The gallery is $out/gallery.png; one PNG per panel beside it."
echo "The jar is $jar (classes and libraries; cmake --install $ROOT/build installs it with the libraries)."
