// SPDX-License-Identifier: GPL-3.0-or-later
// The program on the Qt backend: its resources and artwork beside the tests' own dialogs,
// and the window-menu area its main gives the backend.

#include "res/program_resources.h"
#include "res/qt/program_artwork.h"
#include "res/resource_ids.h"
#include "tests/support/qt_fixture.h"

namespace kotopen::test {

TestedProgram TheTestedProgram() { return {&ProgramResources(), &ProgramArtwork(), IDD_LESSON, IDC_TITLE_LINE}; }

}  // namespace kotopen::test
