#!/usr/bin/env bash
# libwyr.so exports exactly the 54 entry points (and JNI_On* if present), and
# needs nothing at run time beyond the C and C++ runtimes.
set -euo pipefail
source "$(dirname "$0")/env.sh"
so="$1/wyr/libwyr.so"
expected="$(grep -o 'public static native [^;]*' "$ROOT/java/src/com/brenk/wyr/internal/WYR.java" | python3 "$ROOT/scripts/jni-names.py" com.brenk.wyr.internal.WYR | sort)"
actual="$(nm -D --defined-only "$so" | awk '{print $3}' | grep -v -E '^JNI_On(Load|Unload)$' | sort)"
if [ "$expected" != "$actual" ]; then
  echo "check-libraries: exported symbols of libwyr.so differ from the Java class:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
count="$(echo "$actual" | wc -l)"
[ "$count" -eq 54 ] || { echo "check-libraries: expected 54 entry points, found $count" >&2; exit 1; }
needed="$(readelf -d "$so" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | sort | tr '\n' ' ')"
for lib in $needed; do
  case "$lib" in
    libc.so.*|libm.so.*|libstdc++.so.*|libgcc_s.so.*|ld-linux*) ;;
    *) echo "check-libraries: libwyr.so needs $lib at run time" >&2; exit 1 ;;
  esac
done
echo "check-libraries: 54 entry points exported, run-time needs: $needed"
echo "1 passed, 0 failed"
