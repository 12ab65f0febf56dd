// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program keeps when the session ends from outside (a signal, a logout):
// every record, with the name typed so far in an open ranking dialog.

namespace kotopen {

void SaveRecordsAtSessionEnd();

}  // namespace kotopen
