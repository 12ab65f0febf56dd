// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One copy of the program on a desktop: the copy that runs answers on the session bus
// under a unique name, and a copy started after it asks it to bring its window to the
// front (org.freedesktop.Application's Activate) instead of opening a second one.
// Without a session bus neither does anything.

namespace kotopen {

// The running copy: takes the name once the event loop runs, so the first window is not
// kept waiting for the bus. Call after the first window is shown; later calls do nothing.
void AnswerLaterCopies();

// A later copy: true when the running copy was reached and asked to come to the front.
bool ActivateRunningCopy();

}  // namespace kotopen
