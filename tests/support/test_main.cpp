// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

// Points the environment at fresh temporary folders before GoogleTest runs the tests.
int main(int argc, char** argv) {
    kotopen::test::UsePrivateFolders();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
