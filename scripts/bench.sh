#!/usr/bin/env bash
# The benchmarks, in four parts:
#   micro    Google Benchmark cases for wyr's native pipelines (wyr_bench);
#            extra arguments go to wyr_bench (--benchmark_filter=...)
#   side     the same scenes drawn by wyr (from C++ and through JNI), Cairo,
#            Java2D and Skia, then images and region operations side by side;
#            --rounds N and --warmup N reach every program, --dump DIR the
#            shapes program. The shapes table goes to out/bench/side-by-side.md
#            with its bar chart, drawn by wyr, beside it (side-by-side.png)
#   blur     Gaussian blur against java.awt.image.ConvolveOp (--size, --rounds, --warmup)
#   convert  convertData against the same conversion in plain Java (--rounds)
#   bench.sh [micro|side|blur|convert] [extra arguments for that part]
# Without an argument all four run. Timings only: nothing here passes or fails.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/bootstrap.sh"
what="${1:-all}"
[ $# -gt 0 ] && shift
case "$what" in
  all|micro|side|blur|convert) ;;
  *) echo "bench: no part '$what': bench.sh [micro|side|blur|convert] [ARGS...]" >&2; exit 2 ;;
esac
if [ "$what" = all ] && [ $# -gt 0 ]; then
  echo "bench: extra arguments need a part: bench.sh micro|side|blur|convert ARGS..." >&2
  exit 2
fi

dir="$ROOT/build-bench"

# The processor, as /proc/cpuinfo names it (the family tells AMD's generations apart).
processor() {
  echo "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), cpu family $(sed -n 's/^cpu family[[:space:]]*: //p' /proc/cpuinfo | head -1), $(nproc) threads per nproc"
}

# The bar chart of a side-by-side table, drawn by wyr (demo/.../BenchPlot.java).
plot_side_by_side() {  # table.md out.png
  local plot="$ROOT/out/bench-plot-classes"
  rm -rf "$plot"
  mkdir -p "$plot"
  "$JAVAC" -Xlint:all -Werror -d "$plot" $(find "$ROOT/java/src" -name '*.java') \
    $(find "$ROOT/demo/src" -name '*.java' ! -name GalleryCheck.java)
  printf 'version=%s\n' "$WYR_VERSION" > "$plot/com/brenk/wyr/internal/version.properties"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.awt.headless=true -cp "$plot" com.brenk.wyr.demo.BenchPlot "$1" "$2" "$(processor)" &&
    echo "bench: the table is $1, its chart $2"
}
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
  printf 'version=%s\n' "$WYR_VERSION" > "$classes/com/brenk/wyr/internal/version.properties"
  lib="$(native_lib_dir "$dir")"
  # Skia: the prebuilt copy inside @napi-rs/canvas, in a directory of its own,
  # at one pinned version so that runs compare the same Skia.
  skia_version=1.2.1
  skia="$ROOT/out/bench-skia"
  installed="$(node -p "require('$skia/node_modules/@napi-rs/canvas/package.json').version" 2>/dev/null || true)"
  if [ "$installed" != "$skia_version" ] && command -v npm >/dev/null; then
    mkdir -p "$skia"
    npm install --prefix "$skia" --no-audit --no-fund --silent --save-exact "@napi-rs/canvas@$skia_version" >/dev/null ||
      echo "bench: npm could not install @napi-rs/canvas@$skia_version; Skia left out" >&2
  fi
  # Each program takes what it understands: --rounds all of them, --warmup all three table programs
  # (the region operations no warm-up), --dump the shapes program only.
  shapes_args=("$@") image_args=() region_args=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --rounds) image_args+=("$1" "$2"); region_args+=("$1" "$2"); shift 2 ;;
      --warmup) image_args+=("$1" "$2"); shift 2 ;;
      --dump) shift 2 ;;
      *) echo "bench: side takes --rounds N, --warmup N and --dump DIR, not '$1'" >&2; exit 2 ;;
    esac
  done
  results="$ROOT/out/bench"
  mkdir -p "$results"
  {
    echo "== side by side: wyr C++, wyr JNI, Cairo $(pkg-config --modversion cairo), Java2D ($("$JAVA" -version 2>&1 | head -1)), Skia (@napi-rs/canvas $(node -p "require('$skia/node_modules/@napi-rs/canvas/package.json').version" 2>/dev/null || echo absent), Node.js $(node --version 2>/dev/null))"
    echo "   $(processor)"
    "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Dwyr.bench.library="$dir/bench/libwyrbench.so" \
      -Dwyr.bench.skia.modules="$skia/node_modules" -Dwyr.bench.skia.script="$ROOT/bench/skia/SkiaEngine.js" \
      -Djava.awt.headless=true -cp "$classes" com.brenk.wyr.bench.SideBySide "${shapes_args[@]}"
  } | tee "$results/side-by-side.md"
  plot_side_by_side "$results/side-by-side.md" "$results/side-by-side.png"
  echo "== small shapes per call side by side: wyr JNI, Java2D"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Djava.awt.headless=true \
    -cp "$classes" com.brenk.wyr.bench.SmallShapesSideBySide "${region_args[@]}"
  echo "== images side by side"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Dwyr.bench.library="$dir/bench/libwyrbench.so" \
    -Djava.awt.headless=true -cp "$classes" com.brenk.wyr.bench.ImageSideBySide "${image_args[@]}"
  echo "== region operations side by side: wyr JNI, RescaleOp, LookupOp, AlphaComposite"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Djava.awt.headless=true \
    -cp "$classes" com.brenk.wyr.bench.RegionOperationsSideBySide "${region_args[@]}"
fi

if [ "$what" = all ] || [ "$what" = blur ]; then
  classes="$ROOT/out/bench-classes"
  rm -rf "$classes"
  mkdir -p "$classes"
  "$JAVAC" -Xlint:all -Werror -d "$classes" $(find "$ROOT/java/src" "$ROOT/bench/src" -name '*.java')
  printf 'version=%s\n' "$WYR_VERSION" > "$classes/com/brenk/wyr/internal/version.properties"
  lib="$(native_lib_dir "$dir")"
  echo "== blur side by side: wyr JNI, java.awt.image.ConvolveOp ($("$JAVA" -version 2>&1 | head -1))"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Djava.awt.headless=true \
    -cp "$classes" com.brenk.wyr.bench.BlurSideBySide "$@"
fi

if [ "$what" = all ] || [ "$what" = convert ]; then
  classes="$ROOT/out/bench-classes"
  mkdir -p "$classes"
  "$JAVAC" -Xlint:all -Werror -d "$classes" $(find "$ROOT/java/src" "$ROOT/bench/src" -name '*.java')
  printf 'version=%s\n' "$WYR_VERSION" > "$classes/com/brenk/wyr/internal/version.properties"
  lib="$(native_lib_dir "$dir")"
  echo "== convertData through JNI against the same conversion in plain Java"
  "$JAVA" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -cp "$classes" com.brenk.wyr.bench.ConvertDataBench "$@"
fi
