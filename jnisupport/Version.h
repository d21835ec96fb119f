#pragma once

// The project's version. Each library reports it to the Java loader, which
// refuses a library of another version; CMake reads it from here for the
// libraries' VERSION, the jar and the installed package, and the scripts for
// the classes they compile. Any build of these sources gets it, CMake or not.
#define WYR_VERSION "0.1.0"

// How each library exports its version native to the loader. On Windows the
// .def file exports the name a 32-bit JVM looks up (decorated with the
// argument size); dllexport would add an undecorated one beside it.
#ifdef _WIN32
#define WYR_VERSION_ENTRY extern "C"
#else
#define WYR_VERSION_ENTRY extern "C" JNIEXPORT
#endif
