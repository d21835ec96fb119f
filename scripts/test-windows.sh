#!/usr/bin/env bash
# The Windows lane: wyr.dll and brenk.dll cross-compiled for 32- and 64-bit
# Windows (AGG and GoogleTest built from Debian's sources with the same cross
# compilers), their export and import tables checked, and run for real under
# Wine: the C++ test suite and the call fuzzer as Windows programs, the
# display blit into GDI DIB sections through wyr.dll, theme activation
# through brenk.dll.
#   test-windows.sh [BUILD_DIR]      (default: build-windows in the tree)
# The DLLs land at BUILD_DIR/x86/{wyr,brenk}.dll and BUILD_DIR/x86_64/...
# WYR_WINDOWS_ARCHS="x86" limits the architectures (default: x86 x86_64).
set -uo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/bootstrap-windows.sh" || { echo "test-windows: cannot install the Windows tools"; echo "0 passed, 1 failed"; exit 1; }

out="$(realpath -m "${1:-$ROOT/build-windows}")"
archs=(${WYR_WINDOWS_ARCHS:-x86 x86_64})
mkdir -p "$out"

passed=0
failed=0
check() {  # ok(0/1 as exit status of the preceding test) message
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
lap() { printf -- '-- [%d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }
SECONDS=0

echo "== AGG's Debian sources"
agg="$("$ROOT/scripts/windows/fetch-agg-source.sh" "$out/deps" 2> "$out/agg-source.log")"
check $? "AGG's source package unpacked with Debian's patches: ${agg:-none}" || { cat "$out/agg-source.log"; finish; }
gtest=/usr/src/googletest/googletest
[ -f "$gtest/src/gtest-all.cc" ]
check $? "GoogleTest's sources are at $gtest" || finish

echo "== build (${archs[*]})"
launcher=""
case "${CMAKE_CXX_COMPILER_LAUNCHER:-}" in *ccache*) command -v ccache >/dev/null && launcher=ccache ;; esac
: > "$out/build.ninja.new"
for arch in "${archs[@]}"; do
  python3 "$ROOT/scripts/windows/gen-ninja.py" "$arch" "$ROOT" "$out/$arch" "$agg" "$gtest" "$JAVA_HOME" $launcher
  echo "subninja $out/$arch/build.ninja" >> "$out/build.ninja.new"
done
cmp -s "$out/build.ninja.new" "$out/build.ninja" || mv "$out/build.ninja.new" "$out/build.ninja"
rm -f "$out/build.ninja.new"
ninja -C "$out" -j "$JOBS" > "$out/build.log" 2>&1
check $? "AGG, GoogleTest, wyr.dll, brenk.dll and the test programs build for ${archs[*]}" ||
  { grep -E -A12 '^FAILED' "$out/build.log" | head -80; finish; }
warnings="$(grep -c 'warning:' "$out/build.log")"
[ "$warnings" -gt 0 ] && echo "# $warnings compiler warnings in the test sources: $out/build.log"
lap "built"

# Names and stdcall argument sizes (JNIEnv* and jclass included) as a 32-bit
# JVM looks them up, derived from WYR.java.
java_class="$ROOT/java/src/com/brenk/wyr/internal/WYR.java"
declared="$(python3 "$ROOT/scripts/jni-natives.py" count com.brenk.wyr.internal.WYR "$java_class")"
exports_of() { sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' "$1" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort; }
imports_of() { awk '/^The Import Tables/,/^The Export Tables|^There is an export/' "$1"; }
towin() { echo "Z:$(echo "$1" | tr / '\\')"; }

for arch in "${archs[@]}"; do
  dir="$out/$arch"
  if [ "$arch" = x86 ]; then
    triple=i686-w64-mingw32 format=pei-i386 wine=/usr/lib/wine/wine winearch=win32
    expected="$(python3 "$ROOT/scripts/jni-natives.py" stdcall com.brenk.wyr.internal.WYR "$java_class" |
      awk 'NF == 2 {print "_Java_com_brenk_wyr_internal_WYR_" $1 "@" $2} END {print "_Java_com_brenk_wyr_internal_NativeLoader_wyrVersion@8"}' | sort)"
    brenk_expected="_Java_com_brenk_internal_win32_Theme_activeTheming@16 _Java_com_brenk_internal_win32_Theme_deactiveTheming@16 _Java_com_brenk_wyr_internal_NativeLoader_brenkVersion@8 "
    manifest="$ROOT/brenk/brenk.manifest"
  else
    triple=x86_64-w64-mingw32 format=pei-x86-64 wine=/usr/lib/wine/wine64 winearch=win64
    expected="$( (python3 "$ROOT/scripts/jni-natives.py" names com.brenk.wyr.internal.WYR "$java_class"
                  echo Java_com_brenk_wyr_internal_NativeLoader_wyrVersion) | sort)"
    brenk_expected="Java_com_brenk_internal_win32_Theme_activeTheming Java_com_brenk_internal_win32_Theme_deactiveTheming Java_com_brenk_wyr_internal_NativeLoader_brenkVersion "
    manifest="$ROOT/brenk/brenk64.manifest"  # amd64 assemblies
  fi
  OBJDUMP=$triple-objdump

  echo "== wyr.dll ($arch)"
  dll="$dir/wyr.dll"
  $OBJDUMP -p "$dll" > "$dir/wyr.objdump.txt"
  grep -q "file format $format" <<< "$($OBJDUMP -f "$dll")"
  check $? "wyr.dll is a $format DLL"
  actual="$(exports_of "$dir/wyr.objdump.txt")"
  [ "$(echo "$expected" | wc -l)" -eq $((declared + 1)) ] && [ "$expected" = "$actual" ]
  status=$?
  [ $status -ne 0 ] && diff <(echo "$expected") <(echo "$actual") | head -20
  check $status "wyr.dll exports exactly the $declared entry points of WYR.java and the loader's version entry, by the names a $arch JVM looks up"
  imports="$(imports_of "$dir/wyr.objdump.txt")"
  dlls="$(echo "$imports" | sed -n 's/^\s*DLL Name: //p' | sort | tr '\n' ' ')"
  [ -z "$(echo "$dlls" | tr ' ' '\n' | grep -v -x -E 'KERNEL32.dll|GDI32.dll|USER32.dll|msvcrt.dll|')" ] &&
    grep -q -w GDI32.dll <<< "$dlls"
  check $? "wyr.dll imports only from Windows itself: $dlls"
  for f in SetDIBitsToDevice QueryPerformanceCounter QueryPerformanceFrequency; do
    grep -E -q "\b$f\b" <<< "$imports" || { echo "missing import $f"; false; }
  done
  check $? "wyr.dll imports SetDIBitsToDevice, QueryPerformanceCounter and QueryPerformanceFrequency"
  # The library start-up: DllMain (stdcall-decorated on 32-bit).
  startup="$($triple-nm --defined-only "$dir/wyr/wyr_jni_Startup.o")"
  grep -E -q ' T _?DllMain(@12)?$' <<< "$startup"
  check $? "the library start-up is DllMain"
  # The AVX2 kernels: no function out of line there takes or returns a vector
  # (mangled vector types start with Dv), so no AVX value crosses into code
  # compiled without AVX.
  vectors="$(for o in "$dir"/wyr/*Avx2.o; do $triple-nm --defined-only "$o" | awk '$2 ~ /[Tt]/ {print $3}'; done | grep -c 'Dv')"
  [ "$vectors" -eq 0 ]
  check $? "no function of the AVX2 objects passes a vector across its boundary"

  echo "== brenk.dll ($arch)"
  dll="$dir/brenk.dll"
  $OBJDUMP -p "$dll" > "$dir/brenk.objdump.txt"
  grep -q "file format $format" <<< "$($OBJDUMP -f "$dll")"
  check $? "brenk.dll is a $format DLL"
  exports="$(exports_of "$dir/brenk.objdump.txt" | tr '\n' ' ')"
  [ "$exports" = "$brenk_expected" ]
  check $? "brenk.dll exports exactly the two entry points and the loader's version entry: $exports"
  imports="$(imports_of "$dir/brenk.objdump.txt")"
  dlls="$(echo "$imports" | sed -n 's/^\s*DLL Name: //p' | sort | tr '\n' ' ')"
  [ "$dlls" = "KERNEL32.dll msvcrt.dll " ]
  check $? "brenk.dll imports only from Windows itself: $dlls"
  ! grep -E -q '\b(CreateActCtx[AW]?|ActivateActCtx|DeactivateActCtx|ReleaseActCtx|DllGetVersion)\b' <<< "$imports"
  check $? "activation-context functions and DllGetVersion are looked up at run time, not imported"
  for f in LoadLibraryA GetProcAddress FreeLibrary GetModuleFileNameW GetModuleFileNameA; do
    grep -E -q "\b$f\b" <<< "$imports" || { echo "missing import $f"; false; }
  done
  check $? "brenk.dll imports LoadLibraryA, GetProcAddress, FreeLibrary, GetModuleFileNameW/A"
  manifest_size="$(stat -c %s "$manifest")"
  rsrc="$(sed -n '/The .rsrc Resource Directory section/,/^$/p' "$dir/brenk.objdump.txt")"
  types="$(echo "$rsrc" | grep -c 'Type Table')"
  grep -q "Entry: ID: 0x000018," <<< "$rsrc" && grep -q "Entry: ID: 0x000065," <<< "$rsrc" &&
    grep -q "Entry: ID: 0x000409," <<< "$rsrc" && [ "$types" -eq 1 ] && [ "$(echo "$rsrc" | grep -c 'Leaf:')" -eq 1 ] &&
    grep -q "Size: $(printf '0x%06x' "$manifest_size")" <<< "$rsrc"
  check $? "one resource: type 24 (manifest), id 101, language 1033, $manifest_size bytes"
  python3 - "$dll" "$manifest" <<'EOF'
import sys
dll, manifest = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
sys.exit(0 if dll.count(manifest) == 1 else 1)
EOF
  check $? "the resource holds $(basename "$manifest") byte for byte"

  # A private, display-less prefix per architecture, kept in the build tree
  # (creating one takes a while); no Mono or Gecko prompts.
  export WINEPREFIX="$dir/wineprefix" WINEARCH=$winearch WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset DISPLAY WAYLAND_DISPLAY
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    rm -rf "$WINEPREFIX"
    WINELOADER=$wine timeout 300 $wine wineboot.exe -i < /dev/null > "$dir/wineboot.log" 2>&1
    timeout 60 wineserver -w
  fi
  [ -f "$WINEPREFIX/system.reg" ]
  check $? "a $winearch Wine prefix" || { tail -20 "$dir/wineboot.log"; continue; }
  lap "$arch checked, prefix ready"

  # Runs one Windows program and counts its PASS and FAIL lines.
  run_checks() {  # name log program args...
    local name=$1 log=$2; shift 2
    WINELOADER=$wine timeout 600 $wine "$@" < /dev/null > "$log" 2>&1
    local rc=$?
    grep -E '^(PASS|FAIL|#)' "$log"
    local p f
    p="$(grep -c '^PASS' "$log")"
    f="$(grep -c '^FAIL' "$log")"
    passed=$((passed + p))
    failed=$((failed + f))
    if { [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; } || [ "$p" -eq 0 ]; then
      tail -20 "$log"
      check 1 "$name ran to the end (exit $rc)"
    fi
  }

  echo "== brenk.dll under Wine ($arch)"
  # A copy of the DLL on a path longer than 260 characters: its own file
  # name is read through the growing buffer.
  deep="$dir/deep"
  while [ ${#deep} -lt 300 ]; do deep="$deep/a-directory-with-a-long-name"; done
  mkdir -p "$deep" && cp -f "$dir/brenk.dll" "$deep/brenk.dll"
  run_checks theme_under_wine.exe "$dir/theme.log" "$dir/theme_under_wine.exe" "$(towin "$dir/brenk.dll")" "$(towin "$deep/brenk.dll")"

  echo "== wyr.dll's display blit into GDI DIB sections under Wine ($arch)"
  run_checks blit_under_wine.exe "$dir/blit.log" "$dir/blit_under_wine.exe" "$(towin "$dir/wyr.dll")"
  lap "$arch programs run"

  echo "== the call fuzzer (fixed seeds) under Wine ($arch)"
  # Hostile handles, arrays and numbers through every entry point, the
  # device-context handles reaching the real GDI.
  WINELOADER=$wine timeout 900 $wine "$dir/wyr_fuzz.exe" --seeds 201-204 --calls 40000 --slow-ms 5000 \
    < /dev/null > "$dir/fuzz.log" 2>&1
  rc=$?
  head -1 "$dir/fuzz.log"
  [ "$rc" -eq 0 ] && grep -q '54 of 54 entry points called' "$dir/fuzz.log"
  check $? "the call fuzzer runs clean under Wine ($arch)" || tail -20 "$dir/fuzz.log"

  echo "== the C++ tests under Wine ($arch)"
  WINELOADER=$wine timeout 1800 $wine "$dir/wyr_tests.exe" --gtest_brief=1 < /dev/null > "$dir/tests.log" 2>&1
  rc=$?
  ok="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$dir/tests.log" | tail -1)"
  bad="$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' "$dir/tests.log" | tail -1)"
  skipped="$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?[.,].*/\1/p' "$dir/tests.log" | tail -1)"
  grep -E '^\[  (FAILED|SKIPPED) \] [A-Za-z]' "$dir/tests.log" | sort -u | head -40
  echo "windows $arch C++ tests: ${ok:-0} passed, ${bad:-0} failed, ${skipped:-0} skipped"
  [ "$rc" -eq 0 ] && [ "${ok:-0}" -gt 0 ] && [ "${bad:-0}" -eq 0 ]
  check $? "the C++ tests pass under Wine ($arch)" || tail -30 "$dir/tests.log"
  timeout 30 wineserver -w || wineserver -k || true
  lap "$arch tests run"
done

finish
