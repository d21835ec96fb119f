# Shared settings of the build and test scripts (sourced).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export JAVA_HOME="${WYR_JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}"
JAVA="$JAVA_HOME/bin/java"
JAVAC="$JAVA_HOME/bin/javac"
JOBS="${WYR_JOBS:-$(nproc)}"  # WYR_JOBS limits build and test parallelism on a shared machine
JUNIT_JAR=/usr/share/java/junit-platform-console-standalone.jar
WYR_VERSION="$(sed -n 's/^#define WYR_VERSION "\(.*\)".*/\1/p' "$ROOT/jnisupport/Version.h")"

# Configures and builds one flavour of the native code into a directory
# (only the targets in WYR_BUILD_TARGET, separated by spaces, when it is set).
build_native() {  # dir [cmake args...]
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  local targets=()
  for t in ${WYR_BUILD_TARGET:-}; do targets+=(--target "$t"); done
  cmake --build "$dir" -j "$JOBS" "${targets[@]}"
}

# The jar a build made: classes and that build's libraries (CMake target wyr_jar).
jar_file() {  # build dir -> jar
  echo "$1/wyr-$WYR_VERSION.jar"
}

# Compiles the Java sources (and tests) into out/.
build_java() {
  rm -rf "$ROOT/out/classes" "$ROOT/out/test-classes"
  mkdir -p "$ROOT/out/classes" "$ROOT/out/test-classes"
  find "$ROOT/java/src" -name '*.java' > "$ROOT/out/sources.txt"
  "$JAVAC" -Xlint:all -Werror -d "$ROOT/out/classes" @"$ROOT/out/sources.txt"
  # The version the loader checks the libraries against (the jar has the same).
  printf 'version=%s\n' "$WYR_VERSION" > "$ROOT/out/classes/com/brenk/wyr/internal/version.properties"
  if [ -d "$ROOT/java/test" ] && [ -n "$(find "$ROOT/java/test" -name '*.java')" ]; then
    find "$ROOT/java/test" -name '*.java' > "$ROOT/out/test-sources.txt"
    "$JAVAC" -Xlint:all -Xlint:-processing -d "$ROOT/out/test-classes" -cp "$ROOT/out/classes:$JUNIT_JAR" @"$ROOT/out/test-sources.txt"
  fi
}

# Directory holding libwyr.so, libwyrgdi.so and libbrenk.so of a build.
native_lib_dir() {  # build dir -> staging dir
  local dir="$1" stage="$1/lib"
  mkdir -p "$stage"
  for f in "$dir"/wyr/libwyr.so "$dir"/platform/libwyrgdi.so "$dir"/brenk/libbrenk.so; do
    [ -f "$f" ] && cp -f "$f" "$stage/"
  done
  echo "$stage"
}
