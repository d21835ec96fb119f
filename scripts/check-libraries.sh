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

# Besides WYR's natives, the one the loader reads the version through.
version_native=Java_com_brenk_wyr_internal_NativeLoader_wyrVersion
expected="$( (python3 "$ROOT/scripts/jni-natives.py" names com.brenk.wyr.internal.WYR "$java_class"; echo "$version_native") | sort)"
actual="$(nm -D --defined-only "$so" | awk '{print $3}' | grep -v -E '^JNI_On(Load|Unload)$' | sort)"
[ "$expected" = "$actual" ]
status=$?
[ $status -ne 0 ] && diff <(echo "$expected") <(echo "$actual")
check $status "libwyr.so exports exactly the $declared entry points of WYR.java and $version_native"

brenk="$1/brenk/libbrenk.so"
expected="$(printf '%s\n' Java_com_brenk_internal_win32_Theme_activeTheming Java_com_brenk_internal_win32_Theme_deactiveTheming \
  Java_com_brenk_wyr_internal_NativeLoader_brenkVersion | sort)"
actual="$(nm -D --defined-only "$brenk" | awk '{print $3}' | sort)"
[ "$expected" = "$actual" ]
status=$?
[ $status -ne 0 ] && diff <(echo "$expected") <(echo "$actual")
check $status "libbrenk.so exports exactly Theme's two natives and its version native"

version="$WYR_VERSION"
soname="$(readelf -d "$so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')"
[ "$soname" = "libwyr.so.${version%%.*}" ] && [ -f "$1/wyr/libwyr.so.$version" ]
check $? "libwyr.so is libwyr.so.$version with soname $soname"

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
