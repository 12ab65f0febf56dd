// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader learns of the program's windows through Qt's accessibility: the
// push-like choice buttons as the radio buttons they are, group boxes as groups with
// their titles, and the pictures a dialog draws as an image with its words.

namespace kotopen {

// Once, with the application: Qt asks these interfaces of the program's own widgets.
void InstallAccessibleInterfaces();

}  // namespace kotopen
