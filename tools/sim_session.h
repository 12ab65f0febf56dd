// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kotopen-sim's commands, run one line at a time against the program on the headless
// backend.

#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/core/input_method.h"
#include "platform/headless/headless_backend.h"

namespace kotopen::sim {

class SimSession {
public:
    SimSession(HeadlessBackend& backend, std::ostream& out) : m_backend(backend), m_out(out) {}

    // Runs one script line; false with a message in *error for a line it cannot run.
    bool Run(std::string_view line, std::string* error);

    // One line of JSON describing the active window.
    std::string Show() const;

private:
    void Key(const KeyStroke& key);
    bool TypeText(std::string_view text, std::string* error);

    HeadlessBackend& m_backend;
    std::ostream& m_out;
};

}  // namespace kotopen::sim
