// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/backend.h"

#include <cstdio>
#include <cstdlib>

namespace kotopen {

static Backend* g_backend = nullptr;

void SetBackend(Backend* backend) { g_backend = backend; }

// SetBackend only stores the pointer and nothing here deletes it, so the backend must stay alive
// while callers use this reference.
Backend& TheBackend() {
    if (g_backend == nullptr) {
        std::fputs("kotopen: no backend chosen\n", stderr);
        std::abort();
    }
    return *g_backend;
}

}  // namespace kotopen
