// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What Qt itself shows (an edit box's context menu, its dialogs' buttons) in Japanese,
// whatever the desktop's language: pupils read nothing else.

namespace kotopen {

// Installs Qt's own Japanese translations into the running QApplication; where they are
// not installed, Qt's texts stay as they are. True when they were loaded.
bool InstallQtJapaneseTranslations();

}  // namespace kotopen
