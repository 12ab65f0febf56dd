// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The framework set up for one run of the program, of kotopen-sim, of a test or of a
// benchmark: while this object lives, the backend, the resources and the input method
// are the ones the framework uses; when it ends, they are taken away again.

#include <memory>

#include "platform/core/backend.h"
#include "platform/core/input_method.h"
#include "platform/core/resources.h"

namespace kotopen {

class Framework {
public:
    // Without an input method, edit boxes take plain typing only.
    Framework(Backend& backend, const ResourceSource& resources, std::unique_ptr<InputMethod> inputMethod = nullptr);
    ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;
};

}  // namespace kotopen
