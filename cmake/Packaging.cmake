# What a user depends on: the jar (Java classes and this build's libraries
# under a folder per platform), and the install rules with a CMake package and
# a pkg-config file.

# The platform folder of the jar and the Java loader: <os>-<arch>.
if(WIN32)
  set(_wyr_os windows)
elseif(APPLE)
  set(_wyr_os macos)
else()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}" _wyr_os)
endif()
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" _wyr_cpu)
if(_wyr_cpu MATCHES "^(x86_64|amd64|x64|i[3-6]86|x86)$")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_wyr_cpu x86_64)
  else()
    set(_wyr_cpu x86)
  endif()
elseif(_wyr_cpu MATCHES "^(aarch64|arm64)$")
  set(_wyr_cpu aarch64)
endif()
set(WYR_PLATFORM "${_wyr_os}-${_wyr_cpu}" CACHE STRING "Platform folder of the libraries in the jar")

# Where the Windows libraries land when they are built beside this tree; the
# jar takes any of them that exist.
set(WYR_WINDOWS_LIBRARY_DIR "${CMAKE_SOURCE_DIR}/build-windows" CACHE PATH
    "Folder with x86/ and x86_64/ holding wyr.dll, brenk.dll (and wyrgdi.dll) for the jar")

set(WYR_JAR_NAME "wyr-${PROJECT_VERSION}.jar")
set(WYR_JAR_FILE "${CMAKE_BINARY_DIR}/${WYR_JAR_NAME}")

if(WYR_JAR)
  find_package(Java 11 COMPONENTS Development)
  if(NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAR_EXECUTABLE)
    message(WARNING "wyr: no javac and jar found, the jar is not built (WYR_JAR=OFF silences this)")
    set(WYR_JAR OFF)
  endif()
endif()

if(WYR_JAR)
  file(GLOB_RECURSE _wyr_java_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/java/src/*.java)
  find_program(WYR_OBJCOPY NAMES objcopy ${CMAKE_OBJCOPY})
  add_custom_command(
    OUTPUT ${WYR_JAR_FILE}
    COMMAND ${CMAKE_COMMAND}
      -DJAVAC=${Java_JAVAC_EXECUTABLE} -DJAR=${Java_JAR_EXECUTABLE}
      -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/java/src -DWORK_DIR=${CMAKE_BINARY_DIR}/jar
      -DOUT_JAR=${WYR_JAR_FILE} -DVERSION=${PROJECT_VERSION} -DPLATFORM=${WYR_PLATFORM}
      "-DLIBRARIES=$<TARGET_FILE:wyr>;$<TARGET_FILE:wyrgdi>;$<TARGET_FILE:brenk>"
      -DOBJCOPY=${WYR_OBJCOPY} -DWINDOWS_DIR=${WYR_WINDOWS_LIBRARY_DIR}
      -P ${CMAKE_SOURCE_DIR}/cmake/BuildJar.cmake
    DEPENDS wyr wyrgdi brenk ${_wyr_java_sources} ${CMAKE_SOURCE_DIR}/cmake/BuildJar.cmake
    COMMENT "Building ${WYR_JAR_NAME}"
    VERBATIM)
  add_custom_target(wyr_jar ALL DEPENDS ${WYR_JAR_FILE})

  # The API documentation (not part of the default build): build/api/index.html,
  # installed under share/doc/wyr/api when it was built.
  find_program(WYR_JAVADOC javadoc HINTS ${Java_JAVAC_EXECUTABLE}/.. ${JAVA_HOME}/bin)
  if(WYR_JAVADOC)
    add_custom_target(wyr_javadoc
      COMMAND ${WYR_JAVADOC} -Xdoclint:all -quiet -d ${CMAKE_BINARY_DIR}/api
        -sourcepath ${CMAKE_SOURCE_DIR}/java/src -subpackages com.brenk
      COMMENT "API documentation in ${CMAKE_BINARY_DIR}/api"
      VERBATIM)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/api/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/api OPTIONAL)
  endif()
endif()

# Install: the three libraries, the entry points' prototypes for C++ callers,
# the jar, and the package files.
set_target_properties(wyr brenk PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
# libwyrgdi keeps the plain soname: libwyr finds the loaded stand-in by it
# (dlopen of "libwyrgdi.so" with RTLD_NOLOAD, platform/Gdi.cpp).
target_include_directories(wyr INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(TARGETS wyr wyrgdi brenk EXPORT wyrTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${WYR_GENERATED_DIR}/wyr/jni/Natives.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wyr)
if(WYR_JAR)
  install(FILES ${WYR_JAR_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/java)
endif()

set(WYR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/wyr)
install(EXPORT wyrTargets NAMESPACE wyr:: DESTINATION ${WYR_CMAKE_DIR})
include(CMakePackageConfigHelpers)
set(WYR_JAR_INSTALL_PATH ${CMAKE_INSTALL_DATADIR}/java/${WYR_JAR_NAME})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/wyrConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/wyrConfig.cmake
  INSTALL_DESTINATION ${WYR_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR WYR_JAR_INSTALL_PATH)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/wyrConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/wyrConfig.cmake ${CMAKE_BINARY_DIR}/package/wyrConfigVersion.cmake
  DESTINATION ${WYR_CMAKE_DIR})

# pkg-config: relative to its own folder, so that --prefix at install time holds.
file(RELATIVE_PATH WYR_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wyr.pc.in ${CMAKE_BINARY_DIR}/package/wyr.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/wyr.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
