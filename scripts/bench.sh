#!/usr/bin/env bash
# The benchmarks: Google Benchmark cases for wyr's native pipelines, then the
# side-by-side table of wyr (from C++ and through JNI), Cairo and Java2D.
#   bench.sh [micro|side|blur|convert] [extra arguments for that part]
# Without an argument both run. Timings only: nothing here passes or fails.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/bootstrap.sh"
what="${1:-all}"
[ $# -gt 0 ] && shift
if [ "$what" = all ] && [ $# -gt 0 ]; then
  echo "bench: extra arguments need a part: bench.sh micro|side|blur|convert ARGS..." >&2
  exit 2
fi

dir="$ROOT/build-bench"
echo "== native build with benchmarks ($dir)"
build_native "$dir" -DWYR_BENCH=ON -DWYR_TESTS=OFF >/dev/null

if [ "$what" = all ] || [ "$what" = micro ]; then
  echo "== native pipelines (Google Benchmark, one thread)"
  "$dir/bench/wyr_bench" --benchmark_min_time=0.2 "$@"
fi

if [ "$what" = all ] || [ "$what" = side ]; then
  classes="$ROOT/out/bench-classes"
  rm -rf "$classes"
  mkdir -p "$classes"
  "$JAVAC" -Xlint:all -Werror -d "$classes" $(find "$ROOT/java/src" "$ROOT/bench/src" -name '*.java')
  lib="$(native_lib_dir "$dir")"
  # Skia: the prebuilt copy inside @napi-rs/canvas, in a directory of its own.
  skia="$ROOT/out/bench-skia"
  if [ ! -d "$skia/node_modules/@napi-rs/canvas" ] && command -v npm >/dev/null; then
    mkdir -p "$skia"
    npm install --prefix "$skia" --no-audit --no-fund --silent @napi-rs/canvas@1 >/dev/null || echo "bench: npm could not install @napi-rs/canvas; Skia left out" >&2
  fi
  echo "== side by side: wyr C++, wyr JNI, Cairo $(pkg-config --modversion cairo), Java2D ($("$JAVA" -version 2>&1 | head -1)), Skia (@napi-rs/canvas $(node -p "require('$skia/node_modules/@napi-rs/canvas/package.json').version" 2>/dev/null || echo absent), Node.js $(node --version 2>/dev/null))"
  echo "   $(nproc) cores per nproc; $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Dwyr.bench.library="$dir/bench/libwyrbench.so" \
    -Dwyr.bench.skia.modules="$skia/node_modules" -Dwyr.bench.skia.script="$ROOT/bench/skia/SkiaEngine.js" \
    -Djava.awt.headless=true -cp "$classes" com.brenk.wyr.bench.SideBySide "$@"
  echo "== small shapes per call side by side: wyr JNI, Java2D"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Djava.awt.headless=true \
    -cp "$classes" com.brenk.wyr.bench.SmallShapesSideBySide
  echo "== images side by side"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Dwyr.bench.library="$dir/bench/libwyrbench.so" \
    -Djava.awt.headless=true -cp "$classes" com.brenk.wyr.bench.ImageSideBySide
  echo "== region operations side by side: wyr JNI, RescaleOp, LookupOp, AlphaComposite"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Djava.awt.headless=true \
    -cp "$classes" com.brenk.wyr.bench.RegionOperationsSideBySide
fi

if [ "$what" = all ] || [ "$what" = blur ]; then
  classes="$ROOT/out/bench-classes"
  rm -rf "$classes"
  mkdir -p "$classes"
  "$JAVAC" -Xlint:all -Werror -d "$classes" $(find "$ROOT/java/src" "$ROOT/bench/src" -name '*.java')
  lib="$(native_lib_dir "$dir")"
  echo "== blur side by side: wyr JNI, java.awt.image.ConvolveOp ($("$JAVA" -version 2>&1 | head -1))"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Djava.awt.headless=true \
    -cp "$classes" com.brenk.wyr.bench.BlurSideBySide "$@"
fi

if [ "$what" = all ] || [ "$what" = convert ]; then
  classes="$ROOT/out/bench-classes"
  mkdir -p "$classes"
  "$JAVAC" -Xlint:all -Werror -d "$classes" $(find "$ROOT/java/src" "$ROOT/bench/src" -name '*.java')
  lib="$(native_lib_dir "$dir")"
  echo "== convertData through JNI against the same conversion in plain Java"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -cp "$classes" com.brenk.wyr.bench.ConvertDataBench "$@"
fi
