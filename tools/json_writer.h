// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small writer of one-line JSON for kotopen-sim's show.

#include <string>
#include <string_view>
#include <vector>

namespace kotopen::sim {

class JsonWriter {
public:
    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    JsonWriter& EndArray() { return Close(']'); }
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view utf8);
    JsonWriter& Number(long long value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    const std::string& Text() const { return m_text; }

private:
    JsonWriter& Open(char c);
    JsonWriter& Close(char c);
    void Separate();
    std::string m_text;
    std::vector<bool> m_first;  // per open object or array: nothing written yet
    bool m_afterKey = false;
};

}  // namespace kotopen::sim
