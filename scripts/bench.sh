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
  echo "== side by side: wyr C++, wyr JNI, Cairo $(pkg-config --modversion cairo), Java2D ($("$JAVA" -version 2>&1 | head -1))"
  echo "   $(nproc) cores per nproc; $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Dwyr.bench.library="$dir/bench/libwyrbench.so" \
    -Djava.awt.headless=true -cp "$classes" com.brenk.wyr.bench.SideBySide "$@"
  echo "== images side by side"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Dwyr.bench.library="$dir/bench/libwyrbench.so" \
    -Djava.awt.headless=true -cp "$classes" com.brenk.wyr.bench.ImageSideBySide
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
