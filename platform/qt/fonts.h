// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's fonts on this system: the face it asks for when the system has it,
// otherwise the IPA Gothic face of the same kind, otherwise Noto Sans CJK JP.

#include <QFont>

#include "platform/core/gdi.h"

namespace kotopen {

// A font of pointSizeTenths tenths of a point, at the screen's resolution.
QFont ResolveFont(int pointSizeTenths, const CString& face);
QFont ResolveFont(const CFont& font);

// Average character width and height in pixels, measured as the original platform
// measures a dialog font: the 52 letters a-z A-Z, and the cell height.
CSize BaseUnitsOf(const QFont& font);

// For the menus and message boxes the system draws: its own size, a Japanese face.
QFont UiFont();

}  // namespace kotopen
