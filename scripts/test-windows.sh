#!/usr/bin/env bash
# The Windows lane: brenk.dll cross-compiled for 32-bit Windows and run for
# real under Wine, and wyr's sources compiled for 32-bit Windows with their
# decorated entry points checked against the expected table.
#   test-windows.sh [BUILD_DIR]      (default: build-windows in the tree)
set -uo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/bootstrap-windows.sh" || { echo "test-windows: cannot install the Windows tools"; echo "0 passed, 1 failed"; exit 1; }

out="$(realpath -m "${1:-$ROOT/build-windows}")"
mkdir -p "$out/brenk" "$out/wyr" "$out/test"
CXX=i686-w64-mingw32-g++
OBJDUMP=i686-w64-mingw32-objdump
NM=i686-w64-mingw32-nm
# The Linux JDK's jni.h with the machine-dependent part for 32-bit Windows.
# The entry-point prototypes are generated from WYR.java, as the native build does.
java_class="$ROOT/java/src/com/brenk/wyr/internal/WYR.java"
mkdir -p "$out/generated/wyr/jni"
python3 "$ROOT/scripts/jni-natives.py" header com.brenk.wyr.internal.WYR "$java_class" > "$out/generated/wyr/jni/Natives.h"
WINFLAGS=(-std=c++20 -O2 -Wall -Wextra -I "$ROOT/tests/windows/include" -isystem "$JAVA_HOME/include" -I "$ROOT" -I "$out/generated")

passed=0
failed=0
check() {  # ok(0/1 as exit status of the preceding test) message [detail]
  local status=$1; shift
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1)); echo "PASS $*"
  else
    failed=$((failed + 1)); echo "FAIL $*"
  fi
}
finish() {
  echo "windows: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit $?
}

echo "== brenk.dll"
dll="$out/brenk/brenk.dll"
(
  set -e
  cd "$out/brenk"
  for f in brenk/ContextCells.cpp brenk/ModuleHandle.cpp brenk/ThemeActivation.cpp brenk/ThemeEntries.cpp \
           platform/ModuleLoader.cpp platform/ActivationContext.cpp; do
    $CXX "${WINFLAGS[@]}" -Werror -c "$ROOT/$f" -o "$(basename "$f" .cpp).o"
  done
  # windres resolves the manifest's file name against its working directory.
  (cd "$ROOT/brenk" && i686-w64-mingw32-windres -O coff brenk.rc -o "$out/brenk/brenk.res.o")
  # The C runtime linked in statically: the DLL needs only what Windows has.
  $CXX -shared -o "$dll" ./*.o "$ROOT/brenk/brenk.def" -static -static-libgcc -static-libstdc++ -s
) > "$out/brenk/build.log" 2>&1
check $? "brenk.dll builds" || true
[ -f "$dll" ] || { cat "$out/brenk/build.log"; finish; }

$OBJDUMP -p "$dll" > "$out/brenk/objdump.txt"
grep -q "file format pei-i386" <<< "$($OBJDUMP -f "$dll")"
check $? "brenk.dll is a 32-bit Windows DLL"

exports="$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' "$out/brenk/objdump.txt" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')"
[ "$exports" = "_Java_com_brenk_internal_win32_Theme_activeTheming@16 _Java_com_brenk_internal_win32_Theme_deactiveTheming@16 " ]
check $? "exports exactly the two decorated entry points: $exports"

imports="$(awk '/^The Import Tables/,/^The Export Tables|^There is an export/' "$out/brenk/objdump.txt")"
dlls="$(echo "$imports" | sed -n 's/^\s*DLL Name: //p' | sort | tr '\n' ' ')"
[ "$dlls" = "KERNEL32.dll msvcrt.dll " ]
check $? "imports only from Windows itself: $dlls"
! grep -E -q '\b(CreateActCtx[AW]?|ActivateActCtx|DeactivateActCtx|ReleaseActCtx|DllGetVersion)\b' <<< "$imports"
check $? "activation-context functions and DllGetVersion are looked up at run time, not imported"
for f in LoadLibraryA GetProcAddress FreeLibrary GetModuleFileNameW GetModuleFileNameA; do
  grep -E -q "\b$f\b" <<< "$imports" || { echo "missing import $f"; false; }
done
check $? "imports LoadLibraryA, GetProcAddress, FreeLibrary, GetModuleFileNameW/A"

manifest_size="$(stat -c %s "$ROOT/brenk/brenk.manifest")"
rsrc="$(sed -n '/The .rsrc Resource Directory section/,/^$/p' "$out/brenk/objdump.txt")"
echo "$rsrc" | sed -n '2,$p'
types="$(echo "$rsrc" | grep -c 'Type Table')"
grep -q "Entry: ID: 0x000018," <<< "$rsrc" && grep -q "Entry: ID: 0x000065," <<< "$rsrc" &&
  grep -q "Entry: ID: 0x000409," <<< "$rsrc" && [ "$types" -eq 1 ] && [ "$(echo "$rsrc" | grep -c 'Leaf:')" -eq 1 ] &&
  grep -q "Size: $(printf '0x%06x' "$manifest_size")" <<< "$rsrc"
check $? "one resource: type 24 (manifest), id 101, language 1033, $manifest_size bytes"
python3 - "$dll" "$ROOT/brenk/brenk.manifest" <<'EOF'
import sys
dll, manifest = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
sys.exit(0 if dll.count(manifest) == 1 else 1)
EOF
check $? "the resource holds brenk.manifest byte for byte"

echo "== brenk.dll under Wine"
$CXX "${WINFLAGS[@]}" "$ROOT/tests/windows/ThemeUnderWine.cpp" -o "$out/test/theme_under_wine.exe" -static \
  > "$out/test/build.log" 2>&1
check $? "theme_under_wine.exe builds" || true
if [ -f "$out/test/theme_under_wine.exe" ]; then
  # A private, 32-bit, display-less prefix; no Mono or Gecko prompts.
  export WINEPREFIX="$out/wineprefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset DISPLAY WAYLAND_DISPLAY
  # A copy of the DLL on a path longer than 260 characters: its own file
  # name is read through the growing buffer.
  deep="$out/test/deep"
  while [ ${#deep} -lt 300 ]; do deep="$deep/a-directory-with-a-long-name"; done
  mkdir -p "$deep" && cp -f "$dll" "$deep/brenk.dll"
  towin() { echo "Z:$(echo "$1" | tr / '\\')"; }
  timeout 180 wine "$out/test/theme_under_wine.exe" "$(towin "$dll")" "$(towin "$deep/brenk.dll")" \
    < /dev/null > "$out/test/wine.log" 2>&1
  rc=$?
  timeout 30 wineserver -w || wineserver -k || true
  grep -E '^(PASS|FAIL|#)' "$out/test/wine.log"
  wine_passed="$(grep -c '^PASS' "$out/test/wine.log")"
  wine_failed="$(grep -c '^FAIL' "$out/test/wine.log")"
  passed=$((passed + wine_passed))
  failed=$((failed + wine_failed))
  if [ "$rc" -ne 0 ] && [ "$wine_failed" -eq 0 ] || [ "$wine_passed" -eq 0 ]; then
    tail -20 "$out/test/wine.log"
    check 1 "theme_under_wine.exe ran to the end (exit $rc)"
  fi
fi

echo "== wyr for 32-bit Windows"
# Debian has no Windows build of AGG, so wyr.dll cannot be linked: every
# source is compiled and the object files' symbols are checked instead.
find "$ROOT/wyr" -name '*.cpp' | sort > "$out/wyr/sources.txt"
echo "$ROOT/platform/PerformanceCounter.cpp" >> "$out/wyr/sources.txt"
echo "$ROOT/platform/Gdi.cpp" >> "$out/wyr/sources.txt"
rm -f "$out/wyr"/*.o "$out/wyr"/*.err
compile_one() {
  local src="$1" obj
  obj="$out/wyr/$(realpath --relative-to="$ROOT" "$src" | tr / _).o"
  $CXX "${WINFLAGS[@]}" -O1 -isystem /usr/include/agg2 -c "$src" -o "$obj" 2> "$obj.err" || echo "$src" >> "$out/wyr/failed.txt"
}
export -f compile_one
export CXX out ROOT
export WINFLAGS_STR="${WINFLAGS[*]}"
rm -f "$out/wyr/failed.txt"
# Arrays do not cross into xargs' shells; the flags go as one string.
xargs -P "$JOBS" -I{} bash -c 'WINFLAGS=($WINFLAGS_STR); compile_one "$1"' _ {} < "$out/wyr/sources.txt"
count="$(wc -l < "$out/wyr/sources.txt")"
if [ -s "$out/wyr/failed.txt" ]; then
  for f in $(cat "$out/wyr/failed.txt"); do
    echo "-- $f"; head -20 "$out/wyr/$(realpath --relative-to="$ROOT" "$f" | tr / _).o.err"
  done
  false
fi
check $? "all $count wyr sources compile for i686 Windows"

# Names and stdcall argument sizes (JNIEnv* and jclass included) as a 32-bit
# JVM looks them up, derived from WYR.java.
expected="$(python3 "$ROOT/scripts/jni-natives.py" stdcall com.brenk.wyr.internal.WYR "$java_class" | awk 'NF == 2 {print "_Java_com_brenk_wyr_internal_WYR_" $1 "@" $2}' | sort)"
declared="$(python3 "$ROOT/scripts/jni-natives.py" count com.brenk.wyr.internal.WYR "$java_class")"
actual="$($NM --defined-only "$out/wyr"/*.o 2>/dev/null | awk '$2 == "T" && $3 ~ /Java_com_brenk_wyr_internal_WYR_/ {print $3}' | sort)"
[ "$(echo "$expected" | wc -l)" -eq "$declared" ] && [ "$expected" = "$actual" ]
status=$?
[ $status -ne 0 ] && diff <(echo "$expected") <(echo "$actual")
check $status "the objects define exactly the $declared entry points of WYR.java with stdcall decoration and argument sizes"
symbols="$($NM --defined-only "$out/wyr"/*.o 2>/dev/null)"
# The loader reads the build's version through a native of its own class.
grep -q ' T _Java_com_brenk_wyr_internal_NativeLoader_wyrVersion@8$' <<< "$symbols"
check $? "the version entry of the Java loader is defined with its stdcall decoration"
grep -q ' T _DllMain@12$' <<< "$symbols"
check $? "the library start-up is DllMain"

finish
