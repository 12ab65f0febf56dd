// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's start on Qt: the application object under the program's names, Qt's own
// texts in Japanese, the Qt backend, the framework with the program's resources and
// artwork, the input method (the built-in one, or with KOTOPEN_IME=system the desktop's)
// and the watch for the end of the session. The program's main() starts through here,
// so only this folder includes Qt.

#include <functional>

#include "platform/core/resources.h"
#include "platform/core/session_end.h"
#include "platform/qt/artwork.h"

namespace kotopen {

struct QtProgram {
    const char* name;
    const char* version;
    const char* desktopFileName;  // the desktop entry's, so the desktop matches the window to its menu entry
    const ResourceSource* resources;
    const Artwork* artwork;
    // A right click on this control of the window of this template opens the window menu.
    int windowMenuTemplate;
    int windowMenuControl;
    SessionSaver saveAtSessionEnd;  // SIGTERM, SIGINT and the end of the desktop session call it first
};

// Sets everything up, returns what `run` returns, and takes it all down again.
int RunProgramOnQt(int argc, char** argv, const QtProgram& program, const std::function<int()>& run);

}  // namespace kotopen
