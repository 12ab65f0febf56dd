// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's resources as the framework asks for them.

#include "platform/core/resources.h"

namespace kotopen {

const ResourceSource& ProgramResources();

}  // namespace kotopen
