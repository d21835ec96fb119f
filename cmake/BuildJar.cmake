# Builds the jar (cmake -P, called by the wyr_jar target): the Java classes,
# the version the loader checks, and the libraries under
# com/brenk/wyr/native/<platform>/ — this build's, plus the Windows ones when
# they exist.
foreach(var JAVAC JAR SOURCE_DIR WORK_DIR OUT_JAR VERSION PLATFORM LIBRARIES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildJar.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
set(classes ${WORK_DIR}/classes)
file(MAKE_DIRECTORY ${classes})
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.java)
execute_process(COMMAND ${JAVAC} --release 11 -Xlint:all -Werror -encoding UTF-8 -d ${classes} ${sources}
  COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${classes}/com/brenk/wyr/internal/version.properties "version=${VERSION}\n")

# Debug information stays in the build tree; the jar carries stripped copies.
function(add_library_file file folder)
  get_filename_component(name ${file} NAME)
  set(dest ${classes}/com/brenk/wyr/native/${folder})
  file(MAKE_DIRECTORY ${dest})
  if(OBJCOPY AND NOT name MATCHES "\\.dll$")
    execute_process(COMMAND ${OBJCOPY} --strip-debug ${file} ${dest}/${name} COMMAND_ERROR_IS_FATAL ANY)
  else()
    file(COPY_FILE ${file} ${dest}/${name})
  endif()
endfunction()
foreach(lib ${LIBRARIES})
  # The loader asks for lib<name>.so; the build's file may carry a version suffix.
  get_filename_component(name ${lib} NAME)
  string(REGEX REPLACE "(\\.so)(\\.[0-9]+)+$" "\\1" plain ${name})
  add_library_file(${lib} ${PLATFORM})
  if(NOT plain STREQUAL name)
    file(RENAME ${classes}/com/brenk/wyr/native/${PLATFORM}/${name} ${classes}/com/brenk/wyr/native/${PLATFORM}/${plain})
  endif()
endforeach()
if(WINDOWS_DIR)
  foreach(arch x86 x86_64)
    foreach(lib wyr brenk wyrgdi)
      if(EXISTS ${WINDOWS_DIR}/${arch}/${lib}.dll)
        add_library_file(${WINDOWS_DIR}/${arch}/${lib}.dll windows-${arch})
      endif()
    endforeach()
  endforeach()
endif()

# Maven-style coordinates, so that the jar can be put into a repository as is.
set(maven ${classes}/META-INF/maven/com.brenk/wyr)
file(WRITE ${maven}/pom.properties "groupId=com.brenk\nartifactId=wyr\nversion=${VERSION}\n")
file(WRITE ${maven}/pom.xml
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<project xmlns=\"http://maven.apache.org/POM/4.0.0\">
  <modelVersion>4.0.0</modelVersion>
  <groupId>com.brenk</groupId>
  <artifactId>wyr</artifactId>
  <version>${VERSION}</version>
  <packaging>jar</packaging>
  <name>wyr</name>
  <description>Software 2D renderer for a Java UI toolkit, with its native libraries</description>
</project>
")
file(WRITE ${WORK_DIR}/MANIFEST.MF
"Main-Class: com.brenk.wyr.internal.NativeLoader
Implementation-Title: wyr
Implementation-Vendor: brenk
Implementation-Version: ${VERSION}
Automatic-Module-Name: com.brenk.wyr
")
file(REMOVE ${OUT_JAR})
execute_process(COMMAND ${JAR} --create --file ${OUT_JAR} --manifest ${WORK_DIR}/MANIFEST.MF -C ${classes} .
  COMMAND_ERROR_IS_FATAL ANY)
