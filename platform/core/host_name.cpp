// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/host_name.h"

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>

namespace kotopen {
namespace {

constexpr size_t kMaxFileStem = 64;

bool IsPlain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// 32-bit FNV-1a: short, and the same on every machine and in every version, since the
// files it names outlive the program that made them.
std::uint32_t NameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

std::string HostName() {
    // The name may be HOST_NAME_MAX bytes long; gethostname() needs room for its NUL too.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name) != 0 || name[0] == '\0') return "localhost";
    name[HOST_NAME_MAX] = '\0';
    return name;
}

std::string SafeHostFileName(std::string_view host) {
    std::string safe;
    for (const char c : host) safe += IsPlain(c) ? c : '_';
    if (safe.empty() || safe.front() == '.') safe.insert(safe.begin(), '_');
    if (safe == host && safe.size() <= kMaxFileStem) return safe;
    char suffix[10];
    std::snprintf(suffix, sizeof suffix, "-%08x", static_cast<unsigned>(NameHash(host)));
    constexpr size_t kSuffix = 9;
    if (safe.size() > kMaxFileStem - kSuffix) safe.resize(kMaxFileStem - kSuffix);
    return safe + suffix;
}

}  // namespace kotopen
