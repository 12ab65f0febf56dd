// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt backend's watch for the end of the session: SIGTERM, SIGINT and SIGHUP (through
// the signal pipe of platform/core/session_end.h), and the desktop session ending
// (commitDataRequest saves, the quit that follows ends the program).

#include "platform/core/session_end.h"

namespace kotopen {

// Call once, after the QApplication exists and before the program runs.
void WatchSessionEnd(SessionSaver save);

}  // namespace kotopen
