// SPDX-License-Identifier: GPL-3.0-or-later
// The backend alone: the tests use their own dialogs only.

#include "tests/support/qt_fixture.h"

namespace kotopen::test {

TestedProgram TheTestedProgram() { return {}; }

}  // namespace kotopen::test
