// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/resources.h"

namespace kotopen {

const DialogTemplate* FindDialogTemplate(int id);  // nullptr for an unknown number

}  // namespace kotopen
