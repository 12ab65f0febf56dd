// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's artwork as the Qt backend asks for it: the keyboard guide's pictures
// and the program's icon.

#include "platform/qt/artwork.h"

namespace kotopen {

const Artwork& ProgramArtwork();

}  // namespace kotopen
