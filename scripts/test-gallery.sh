#!/usr/bin/env bash
# The gallery check: draws the gallery (once labelled, twice plain under
# -Xcheck:jni) and checks its images. Needs a native build (build/ unless
# given) and out/classes; test.sh makes both.
#   test-gallery.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/env.sh"
classes="$(mktemp -d)"
trap 'rm -rf "$classes"' EXIT
"$JAVAC" -Xlint:all -Werror -d "$classes" -cp "$ROOT/out/classes" $(find "$ROOT/demo/src" -name '*.java')
lib="$(native_lib_dir "${1:-$ROOT/build}")"
"$JAVA" -Djava.awt.headless=true -cp "$ROOT/out/classes:$classes" com.brenk.wyr.demo.GalleryCheck \
  --lib "$lib" --cp "$ROOT/out/classes:$classes"
