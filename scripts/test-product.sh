#!/usr/bin/env bash
# What a user gets: the jar (its contents, the README's first program run
# outside the tree with only the jar on the class path, the loader's errors),
# the API documentation (javadoc -Xdoclint:all), and cmake --install with a
# CMake project and pkg-config using the installed package. Needs a native
# build with its jar (build/ unless given).
#   test-product.sh [BUILD_DIR]
set -uo pipefail
source "$(dirname "$0")/env.sh"
build="$(realpath "${1:-$ROOT/build}")"
jar="$(jar_file "$build")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {  # status description
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); echo "PASS $2"
  else failed=$((failed + 1)); echo "FAIL $2"; fi
}

# The jar: classes, version, this platform's libraries.
zip_list() { /usr/bin/python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$1"; }
zip_read() { /usr/bin/python3 -c 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())' "$1" "$2"; }
zip_read_bytes() { /usr/bin/python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' "$1" "$2"; }
listing="$(zip_list "$jar" 2>/dev/null)"
for f in com/brenk/wyr/internal/WYR.class com/brenk/wyr/internal/NativeLoader.class com/brenk/wyr/Hints.class \
         com/brenk/wyr/internal/version.properties META-INF/maven/com.brenk/wyr/pom.properties \
         com/brenk/wyr/native/linux-x86_64/libwyr.so com/brenk/wyr/native/linux-x86_64/libwyrgdi.so \
         com/brenk/wyr/native/linux-x86_64/libbrenk.so; do
  grep -qx "$f" <<< "$listing" || { echo "missing from the jar: $f"; false; }
done
check $? "$(basename "$jar") holds the classes, the version and the linux-x86_64 libraries"
[ "$(zip_read "$jar" com/brenk/wyr/internal/version.properties)" = "version=$WYR_VERSION" ]
check $? "the jar's version is $WYR_VERSION (jnisupport/Version.h)"

# java -jar: version, platform, and where each library loads from.
out="$(cd "$work" && "$JAVA" -jar "$jar" 2>&1)"
status=$?
echo "$out" | sed 's/^/  | /'
[ $status -eq 0 ] && grep -q "^wyr $WYR_VERSION, platform linux-x86_64" <<< "$out" &&
  grep -q "^libwyr.so: /tmp/wyr-" <<< "$out" && grep -q "^libbrenk.so: /tmp/wyr-" <<< "$out"
check $? "java -jar prints the version, the platform and where the libraries load from"

# The README's first program is docs/examples/FirstPicture.java, word for word.
/usr/bin/python3 - "$ROOT/README.md" "$ROOT/docs/examples/FirstPicture.java" <<'PY'
import re, sys
readme = open(sys.argv[1], encoding='utf-8').read()
blocks = re.findall(r'```java\n(.*?)```', readme, re.S)
example = open(sys.argv[2], encoding='utf-8').read()
sys.exit(0 if example in blocks else 1)
PY
check $? "the README's first program is docs/examples/FirstPicture.java"

# Outside the tree: only the jar on the class path, no property set; the
# libraries are unpacked into a cache folder of this run.
mkdir -p "$work/app"
cp "$ROOT/docs/examples/FirstPicture.java" "$work/app/"
(cd "$work/app" && "$JAVAC" -Xlint:all -Werror -cp "$jar" FirstPicture.java) > "$work/javac.log" 2>&1
check $? "FirstPicture.java compiles against the jar alone" || cat "$work/javac.log"
(cd "$work/app" && "$JAVA" -Xcheck:jni -cp "$jar:." FirstPicture first.png) > "$work/run.log" 2>&1
status=$?
grep -E -i "WARNING.*JNI|JNI.*WARNING" "$work/run.log" && status=1
check $status "FirstPicture runs from the jar alone, no property set, under -Xcheck:jni" || cat "$work/run.log"
cat > "$work/PictureCheck.java" <<'JAVA'
import java.awt.image.BufferedImage;
import java.io.File;
import javax.imageio.ImageIO;
class PictureCheck {
    public static void main(String[] a) throws Exception {
        BufferedImage p = ImageIO.read(new File(a[0]));
        if (p.getWidth() != 320 || p.getHeight() != 200) throw new AssertionError("size " + p.getWidth() + "x" + p.getHeight());
        // White backdrop, the gradient's blue and red ends, the light ring.
        int corner = p.getRGB(5, 5) & 0xFFFFFF, left = p.getRGB(30, 100), right = p.getRGB(290, 100), ring = p.getRGB(160, 52);
        if (corner != 0xFFFFFF) throw new AssertionError("corner " + Integer.toHexString(corner));
        if ((left & 0xFF) <= (left >> 16 & 0xFF)) throw new AssertionError("left end not blue " + Integer.toHexString(left));
        if ((right >> 16 & 0xFF) <= (right & 0xFF)) throw new AssertionError("right end not red " + Integer.toHexString(right));
        if ((ring >> 8 & 0xFF) < 0xC0) throw new AssertionError("no light ring " + Integer.toHexString(ring));
    }
}
JAVA
"$JAVA" -Djava.awt.headless=true "$work/PictureCheck.java" "$work/app/first.png" 2>&1
check $? "the PNG it wrote shows the backdrop, the gradient and the ring"
digest="$(zip_read_bytes "$jar" com/brenk/wyr/native/linux-x86_64/libwyr.so | sha256sum | cut -c1-16)"
cmp -s <(zip_read_bytes "$jar" com/brenk/wyr/native/linux-x86_64/libwyr.so) "/tmp/wyr-$(id -un)/$WYR_VERSION/linux-x86_64/$digest/libwyr.so"
check $? "the jar's library was unpacked into /tmp/wyr-$(id -un)/$WYR_VERSION/linux-x86_64/$digest"

# Four JVMs starting at once on an empty cache: each loads a whole copy, and
# one copy of each library is left, with no temporary file.
pids=()
for i in 1 2 3 4; do
  (cd "$work/app" && "$JAVA" -Dwyr.cache.path="$work/cache" -cp "$jar:." FirstPicture "at-once-$i.png" > "$work/at-once-$i.log" 2>&1) &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
[ $status -eq 0 ] && [ "$(find "$work/cache" -type f | wc -l)" -eq 2 ] && ! find "$work/cache" -name '*.tmp' | grep -q . &&
  cmp -s "$work/app/at-once-1.png" "$work/app/at-once-4.png"
check $? "four JVMs unpacking into one empty cache at once all draw, leaving one copy of each library" ||
  { cat "$work"/at-once-*.log; find "$work/cache"; }

# The loader's errors: a wrong folder, a library of another version, one with no version.
expect_error() {  # description dir pattern...
  local what="$1" dir="$2"; shift 2
  (cd "$work/app" && "$JAVA" -Djava.awt.headless=true -Dwyr.library.path="$dir" -cp "$jar:." FirstPicture x.png) > "$work/err.log" 2>&1
  local status=$?
  [ $status -ne 0 ] || { echo "ran although it should not"; check 1 "$what"; return; }
  for p in "$@"; do grep -qF -- "$p" "$work/err.log" || { echo "no '$p' in:"; head -5 "$work/err.log"; check 1 "$what"; return; }; done
  check 0 "$what"
}
expect_error "a wrong wyr.library.path fails naming the path and the property" "$work/nowhere" \
  "$work/nowhere/libwyr.so" "-Dwyr.library.path="
mkdir -p "$work/other" "$work/stale"
printf '#include <jni.h>\nJNIEXPORT jstring JNICALL Java_com_brenk_wyr_internal_NativeLoader_wyrVersion(JNIEnv* e, jclass c) { return (*e)->NewStringUTF(e, "0.0.1-other"); }\n' > "$work/other.c"
echo 'int wyr_nothing_here;' > "$work/stale.c"
gcc -shared -fPIC -isystem "$JAVA_HOME/include" -isystem "$JAVA_HOME/include/linux" "$work/other.c" -o "$work/other/libwyr.so" &&
  gcc -shared -fPIC "$work/stale.c" -o "$work/stale/libwyr.so"
check $? "stand-in libraries of another build compile"
expect_error "a library of another version is refused, naming both versions" "$work/other" \
  "is version 0.0.1-other" "version $WYR_VERSION" "$work/other/libwyr.so"
expect_error "a library without a version is refused as one of another build" "$work/stale" \
  "reports no version" "version $WYR_VERSION"

# The API documentation: every public class, method and constant documented.
"$JAVA_HOME/bin/javadoc" -Xdoclint:all -Werror -quiet -d "$work/api" -sourcepath "$ROOT/java/src" -subpackages com.brenk \
  > "$work/javadoc.log" 2>&1
check $? "javadoc -Xdoclint:all passes on java/src" || cat "$work/javadoc.log"

# Install, then use the package from a CMake project and through pkg-config.
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1
check $? "cmake --install puts the package under a prefix" || cat "$work/install.log"
for f in lib/libwyr.so "lib/libwyr.so.$WYR_VERSION" lib/libbrenk.so lib/libwyrgdi.so include/wyr/Natives.h \
         "share/java/wyr-$WYR_VERSION.jar" lib/cmake/wyr/wyrConfig.cmake lib/cmake/wyr/wyrConfigVersion.cmake lib/pkgconfig/wyr.pc; do
  [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; false; }
done
check $? "the libraries, the header, the jar, the CMake package and wyr.pc are installed"
(cmake -S "$ROOT/docs/examples/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" &&
  cmake --build "$work/consumer" && "$work/consumer/consumer") > "$work/consumer.log" 2>&1
check $? "a CMake project finds the installed wyr with find_package, builds, links and runs" || cat "$work/consumer.log"
pc="$(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --modversion wyr)" &&
  [ "$pc" = "$WYR_VERSION" ] && [ -f "$(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --variable=jar wyr)" ]
check $? "pkg-config finds wyr $WYR_VERSION and its jar"

echo "product: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
