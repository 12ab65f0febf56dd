// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An ordered list of replacement steps, held in code page 932. Each step replaces every
// occurrence of its from-text by its to-text with the rule of CString::Replace; the next
// step scans the whole new text.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "engine/replace_step.h"
#include "engine/set256.h"
#include "platform/core/c_string.h"

namespace kotopen {

class ReplaceTable {
public:
    struct Step {
        CString from;
        CString to;
    };

    static constexpr int kMaxSteps = 256;

    // Converts every step to code page 932 (a step that does not convert, or a table of
    // more than kMaxSteps steps, stops the program).
    explicit ReplaceTable(std::span<const ReplaceStep> steps);

    int StepCount() const { return static_cast<int>(m_steps.size()); }
    // Steps are numbered from 1, as the lists are written.
    const Step& GetStep(int number) const { return m_steps[static_cast<size_t>(number - 1)]; }

    // The definition: every step in order through CString::Replace.
    void ApplyReference(CString& text) const;

    // The same bytes as ApplyReference. It scans only steps whose from-text could occur
    // (every byte of it present in the text) and works in two reused buffers.
    CString Apply(std::string_view text) const;

private:
    // Each step has three key bytes, those of its from-text that the fewest other from-texts
    // share (a shorter one repeats its last). A step can match only where all its keys occur.
    static constexpr size_t kKeys = 3;
    struct Keys {
        std::array<Set256, 256> stepsByKey;  // per byte: the steps it is a key of
        std::vector<Set256> stepsWoken;      // per step: the steps keyed by a byte its to-text writes
    };

    std::vector<Step> m_steps;
    std::vector<Set256> m_fromBytes;  // per step: the bytes of its from-text
    std::array<Keys, kKeys> m_keys;
};

}  // namespace kotopen
