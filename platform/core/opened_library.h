// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A system library opened when it is first needed rather than linked: a linked library is
// loaded and relocated at every start, also by a run that never uses it.

#include <dlfcn.h>

namespace kotopen {

// Opened with every function bound at once and its names kept to itself; null where it is
// not installed. It stays loaded for the rest of the run.
inline void* OpenLibrary(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// Binds one function of an opened library to a pointer of its own type; false where the
// library has no such function.
template <typename Function>
bool BindFunction(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace kotopen
