#pragma once
// This machine's name, and the form of it that names a file: the history file of each
// machine and the single-instance lock kept in a home folder that machines share.

#include <string>
#include <string_view>

namespace kotopen {

// This machine's host name in full, or "localhost" when it has none.
std::string HostName();

// A host (or login) name made safe as a file name: only ASCII letters, digits, '-', '_' and '.' are
// kept (others become '_'), it never begins with '.' and is never empty. A name that had
// to be changed gets '-' and a hash of the whole name behind it (eight hex digits), so
// that two names never share a file; the result is then at most 64 bytes. A plain name
// stays exactly as it is.
std::string SafeHostFileName(std::string_view host);

}  // namespace kotopen
