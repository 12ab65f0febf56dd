// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ending the program from outside: SIGTERM, SIGINT or SIGHUP, or the end of the desktop
// session. A signal handler may do almost nothing safely, so it only sets a flag and
// writes a byte to a pipe; the backend watches the pipe (or polls the flag) and calls
// EndSession on the user-interface thread, between two events, where the program's
// state is whole and saving it is safe.

namespace kotopen {

using SessionSaver = void (*)();

// Installs the signal handlers and remembers what saves the program's data. False when
// the pipe cannot be made (the signals then keep their default action).
bool InstallSessionEnd(SessionSaver save);

// The pipe's reading end, readable once a signal has come; -1 before installation.
int SessionEndFd();
bool SessionEndRequested();

// Saves the program's data now (the session manager asks for it before a logout).
void SaveForSessionEnd();

// Saves the program's data and ends the process with status 0.
[[noreturn]] void EndSession();

// EndSession if a signal has come; for backends that poll between events.
void PollSessionEnd();

}  // namespace kotopen
