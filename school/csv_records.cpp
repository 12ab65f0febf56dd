// SPDX-License-Identifier: GPL-3.0-or-later
#include "school/csv_records.h"

namespace kotopen::school {

// Reads one character at a time with a quoted state. A final line end adds no extra record, a
// blank line gives a record with one empty field, and an unclosed quote runs to the end of the
// text.
std::vector<CsvRecord> ParseCsv(std::string_view text, char separator) {
    std::vector<CsvRecord> records;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        CsvRecord record{line, {}};
        std::string field;
        bool quoted = false;
        bool ended = false;
        while (i < text.size() && !ended) {
            const char c = text[i++];
            if (quoted) {
                // Looks one character ahead: a doubled quote is one literal quote, a single one
                // closes the quoted part.
                if (c == '"' && i < text.size() && text[i] == '"') {
                    field += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    if (c == '\n') ++line;
                    field += c;
                }
            } else if (c == '"' && field.empty()) {
                quoted = true;
            } else if (c == separator) {
                record.fields.push_back(std::move(field));
                field.clear();
            } else if (c == '\n' || c == '\r') {
                // Takes CR LF as one line end, so line numbers stay right.
                if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
                ++line;
                ended = true;
            } else {
                field += c;
            }
        }
        record.fields.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

std::string CsvField(std::string_view field) {
    if (field.find_first_of(",\"\r\n\t") == std::string_view::npos) return std::string(field);
    std::string out = "\"";
    for (const char c : field) {
        // Doubles each inner quote, which ParseCsv undoes.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace kotopen::school
