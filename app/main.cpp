// SPDX-License-Identifier: GPL-3.0-or-later
// The program: Qt widgets as the backend, the program's resources and artwork, and the
// application object, whose InitInstance runs the lesson window for the whole life of
// the process.

#include "app/lesson_app.h"
#include "platform/qt/program_start.h"
#include "records/session_save.h"
#include "res/program_resources.h"
#include "res/qt/program_artwork.h"
#include "res/resource_ids.h"
#include "res/version_info.h"

namespace kotopen {

CLessonApp theApp;

}  // namespace kotopen

int main(int argc, char** argv) {
    using namespace kotopen;
    const QtProgram program{
        .name = version::kInternalName,
        .version = version::kVersion,
        .desktopFileName = "org.kotopen.Kotopen",
        .resources = &ProgramResources(),
        .artwork = &ProgramArtwork(),
        // The lesson window has no title bar: its title line opens the window menu.
        .windowMenuTemplate = IDD_LESSON,
        .windowMenuControl = IDC_TITLE_LINE,
        .saveAtSessionEnd = &SaveRecordsAtSessionEnd,
    };
    return RunProgramOnQt(argc, argv, program, [] { return theApp.Run(); });
}
