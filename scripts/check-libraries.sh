#!/usr/bin/env bash
# libwyr.so exports exactly the entry points WYR.java declares (and JNI_On*
# if present), and needs nothing at run time beyond the C and C++ runtimes.
set -uo pipefail
source "$(dirname "$0")/env.sh"
so="$1/wyr/libwyr.so"
java_class="$ROOT/java/src/com/brenk/wyr/internal/WYR.java"
passed=0
failed=0
check() {  # status description
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); echo "PASS $2"
  else failed=$((failed + 1)); echo "FAIL $2"; fi
}

declared="$(python3 "$ROOT/scripts/jni-natives.py" count com.brenk.wyr.internal.WYR "$java_class")"
[ -n "$declared" ] && [ "$declared" -gt 0 ]
check $? "WYR.java declares native methods ($declared)"

expected="$(python3 "$ROOT/scripts/jni-natives.py" names com.brenk.wyr.internal.WYR "$java_class" | sort)"
actual="$(nm -D --defined-only "$so" | awk '{print $3}' | grep -v -E '^JNI_On(Load|Unload)$' | sort)"
[ "$expected" = "$actual" ]
status=$?
[ $status -ne 0 ] && diff <(echo "$expected") <(echo "$actual")
check $status "libwyr.so exports exactly the $declared entry points of WYR.java"

needed="$(readelf -d "$so" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | sort | tr '\n' ' ')"
status=0
for lib in $needed; do
  case "$lib" in
    libc.so.*|libm.so.*|libstdc++.so.*|libgcc_s.so.*|ld-linux*) ;;
    *) echo "libwyr.so needs $lib at run time"; status=1 ;;
  esac
done
check $status "libwyr.so needs only the C and C++ runtimes ($needed)"

echo "check-libraries: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
