// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/framework.h"

#include <utility>

namespace kotopen {

Framework::Framework(Backend& backend, const ResourceSource& resources, std::unique_ptr<InputMethod> inputMethod) {
    SetBackend(&backend);
    SetResources(&resources);
    InstallInputMethod(std::move(inputMethod));
}

Framework::~Framework() {
    // Taken down in the reverse order of the constructor, so the input method is destroyed while
    // the backend and the resources are still set.
    InstallInputMethod(nullptr);
    SetResources(nullptr);
    SetBackend(nullptr);
}

}  // namespace kotopen
