#pragma once
#include <span>

#include "platform/core/resources.h"

namespace kotopen {

const DialogTemplate* FindDialogTemplate(int id);  // nullptr for an unknown number
std::span<const DialogTemplate> DialogTemplates();

}  // namespace kotopen
