#pragma once
// A file written whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only when everything is written and flushed. A reader (or a
// spreadsheet that has the old file open) sees the old file or the new one, never a part.
// A link is kept (the file it leads to is replaced); a pipe or a device such as
// /dev/stdout is written into, never replaced.

#include <string>
#include <string_view>

namespace kotopen::kiroku {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();  // an uncommitted file is removed: the target stays as it was
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file in the target's folder; false with a reason.
    bool Open(const std::string& target, std::string* whyNot);
    // May be called any number of times, e.g. once per batch of rows.
    bool Append(std::string_view bytes, std::string* whyNot);
    // Flushes the file and puts it in the target's place; false with a reason (the
    // target is then untouched).
    bool Commit(std::string* whyNot);

private:
    void Abandon();

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_direct = false;  // a pipe or a device, written into
};

// The whole file at once.
bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string* whyNot);

}  // namespace kotopen::kiroku
