#include <gtest/gtest.h>

#include "wyr/jni/LookupTables.h"

int main(int argc, char** argv) {
    // The shared library builds the tables at load time; the test program
    // links the objects directly.
    wyr::buildLookupTables();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
