#pragma once

#include "platform/core/resources.h"

namespace kotopen {

const DialogTemplate* FindDialogTemplate(int id);  // nullptr for an unknown number

}  // namespace kotopen
