#!/usr/bin/env bash
# The gallery check: draws the gallery (once labelled, twice plain under
# -Xcheck:jni), checks its images and compares each panel with its reference
# picture tests/images/gallery/NAME.png. Needs a native build (build/ unless
# given) and out/classes with out/test-classes; test.sh makes them.
#   test-gallery.sh [BUILD_DIR] [--update-references]
# --update-references (or WYR_UPDATE_REFERENCES=1) writes missing references
# and rewrites differing ones from what the panels draw now.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build="$ROOT/build"
update=()
for arg in "$@"; do
  case "$arg" in
    --update-references) update=(--update-references) ;;
    *) build="$arg" ;;
  esac
done
classes="$(mktemp -d)"
trap 'rm -rf "$classes"' EXIT
"$JAVAC" -Xlint:all -Werror -d "$classes" -cp "$ROOT/out/classes:$ROOT/out/test-classes" $(find "$ROOT/demo/src" -name '*.java')
lib="$(native_lib_dir "$build")"
"$JAVA" -Djava.awt.headless=true -cp "$ROOT/out/classes:$ROOT/out/test-classes:$classes" com.brenk.wyr.demo.GalleryCheck \
  --lib "$lib" --cp "$ROOT/out/classes:$classes" --references "$ROOT/tests/images" "${update[@]}"
