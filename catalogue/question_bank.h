// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <string_view>

namespace kotopen {

constexpr int kQuestionCount = 200;

// The bank as readable UTF-8 text; the lesson window holds it in code page 932.
const std::array<std::string_view, kQuestionCount>& QuestionBankText();

}  // namespace kotopen
