#!/usr/bin/env bash
# Every test: C++ tests (plain and with AddressSanitizer + UBSan), the JUnit
# suite with -Xcheck:jni against both builds, the library checks, the product
# (jar, first program, javadoc, install), the Windows lane and the gallery check.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$ROOT/scripts/bootstrap.sh"

# Each lane's heading carries the minutes and seconds since the start.
lane() { printf '== [%d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }
SECONDS=0

lane "include layers"
/usr/bin/python3 "$ROOT/scripts/check-layers.py" "$ROOT"

lane "native build"
build_native "$ROOT/build"
lane "native build with sanitizers"
build_native "$ROOT/build-asan" -DWYR_SANITIZE=ON

lane "C++ tests"
ctest --test-dir "$ROOT/build" -j "$JOBS" --output-on-failure
lane "C++ tests under AddressSanitizer + UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$ROOT/build-asan" -j "$JOBS" --output-on-failure

lane "call fuzzer (fixed seeds) under AddressSanitizer + UBSan"
# A short smoke run: the regression cases first, then random calls. A call
# running for seconds fails the run, as does a hang, crash, sanitizer report
# or a regression case's wrong bytes. The long campaign (millions of calls,
# run by hand before stopping work on drawing code) is
# scripts/fuzz-campaign.sh.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$ROOT/build-asan/tests/wyr_fuzz" --seeds 1-4 --calls 15000 --slow-ms 20000
lane "call fuzzer (fixed seeds), plain build"
"$ROOT/build/tests/wyr_fuzz" --seeds 101-104 --calls 40000 --slow-ms 5000

lane "multi-threaded tests under ThreadSanitizer"
WYR_BUILD_TARGET=wyr_thread_tests build_native "$ROOT/build-tsan" -DWYR_TSAN=ON
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "$ROOT/build-tsan/tests/wyr_thread_tests"

lane "library checks"
bash "$ROOT/scripts/check-libraries.sh" "$ROOT/build"

lane "Java"
build_java
lane "JUnit with -Xcheck:jni"
bash "$ROOT/scripts/test-java.sh" "$ROOT/build"
lane "JUnit with -Xcheck:jni against the sanitizer build"
bash "$ROOT/scripts/test-java.sh" "$ROOT/build-asan" asan
lane "the product: jar, README program outside the tree, loader errors, javadoc, install + find_package"
bash "$ROOT/scripts/test-product.sh" "$ROOT/build"

# Both lanes always run (through bash, so a lost execute bit changes
# nothing); a missing script is a failure, never a skipped lane.
for script in test-windows.sh test-gallery.sh; do
  if [ ! -f "$ROOT/scripts/$script" ]; then
    echo "test: scripts/$script is missing" >&2
    exit 1
  fi
  lane "$script"
  bash "$ROOT/scripts/$script"
done
lane "all tests passed"
