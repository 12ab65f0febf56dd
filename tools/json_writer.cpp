// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/json_writer.h"

#include <cstdio>

namespace kotopen::sim {

// Puts the comma before an item where one is due. A value right after its key gets none, nor does
// the first item of a container or anything outside one. Two numbers in an array give [1,2].
void JsonWriter::Separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back()) m_text += ',';
        m_first.back() = false;
    }
}

// The comma is settled before the new level is pushed, so it belongs to the container outside.
JsonWriter& JsonWriter::Open(char c) {
    Separate();
    m_text += c;
    m_first.push_back(true);
    return *this;
}

// Needs an open container, since it takes the last level off.
JsonWriter& JsonWriter::Close(char c) {
    m_text += c;
    m_first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    String(key);
    m_text += ':';
    // Set after String has run, as String would use the flag up for the key itself.
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
    Separate();
    m_text += '"';
    for (const char ch : utf8) {
        // Unsigned, so that bytes of UTF-8 characters are not taken for control codes and pass
        // through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': m_text += "\\\""; break;
            case '\\': m_text += "\\\\"; break;
            case '\n': m_text += "\\n"; break;
            case '\r': m_text += "\\r"; break;
            case '\t': m_text += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    m_text += buf;
                } else {
                    m_text += ch;
                }
        }
    }
    m_text += '"';
    return *this;
}

JsonWriter& JsonWriter::Number(long long value) {
    Separate();
    m_text += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    Separate();
    m_text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    m_text += "null";
    return *this;
}

}  // namespace kotopen::sim
