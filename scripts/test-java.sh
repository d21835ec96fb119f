#!/usr/bin/env bash
# Runs the JUnit suite on the real JVM with -Xcheck:jni against one native
# build. Any JNI warning in the JVM's output fails the run.
#   test-java.sh BUILD_DIR [asan]
set -euo pipefail
source "$(dirname "$0")/env.sh"
dir="$1"; mode="${2:-}"
lib="$(native_lib_dir "$dir")"
log="$dir/junit.log"
envs=()
if [ "$mode" = asan ]; then
  # The JVM raises SIGSEGV on purpose; the sanitizer must leave it alone.
  envs=(env LD_PRELOAD="$(g++ -print-file-name=libasan.so)" ASAN_OPTIONS=handle_segv=0:detect_leaks=0:allow_user_segv_handler=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1)
fi
set +e
"${envs[@]}" "$JAVA" -Xcheck:jni -Dwyr.referenceImages="$ROOT/tests/images" -Dwyr.library.path="$lib" -Djava.library.path="$lib" -Djava.awt.headless=true \
  -jar "$JUNIT_JAR" -cp "$ROOT/out/classes:$ROOT/out/test-classes" --scan-classpath "$ROOT/out/test-classes" \
  --disable-banner --details=summary --fail-if-no-tests > "$log" 2>&1
rc=$?
set -e
cat "$log"
if grep -E -i "WARNING.*JNI|JNI.*WARNING|FATAL ERROR in native method|Calling other JNI functions|ERROR: AddressSanitizer|runtime error:" "$log" >/dev/null; then
  echo "test-java: the JVM reported JNI misuse or a sanitizer error" >&2
  exit 1
fi
exit $rc
