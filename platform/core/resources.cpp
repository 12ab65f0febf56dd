// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/resources.h"

#include <cstdio>
#include <cstdlib>

namespace kotopen {

// Borrowed, not owned: the registered set must outlive its use, and SetResources must come before
// the first Resources call, which otherwise aborts.
static const ResourceSource* g_resources = nullptr;

void SetResources(const ResourceSource* resources) { g_resources = resources; }

const ResourceSource& Resources() {
    if (g_resources == nullptr) {
        std::fputs("kotopen: no resources registered\n", stderr);
        std::abort();
    }
    return *g_resources;
}

}  // namespace kotopen
