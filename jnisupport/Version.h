#pragma once

// The project's version. Each library reports it to the Java loader, which
// refuses a library of another version; CMake reads it from here for the
// libraries' VERSION, the jar and the installed package, and the scripts for
// the classes they compile. Any build of these sources gets it, CMake or not.
#define WYR_VERSION "0.1.0"
