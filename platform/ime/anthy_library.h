#pragma once
// Anthy's functions, from the library opened when the first converter starts: most runs
// never convert, and linked, Anthy's two libraries would be loaded at every start.

#include <anthy/anthy.h>

namespace kotopen {

struct AnthyLibrary {
    decltype(&anthy_conf_override) confOverride = nullptr;
    decltype(&anthy_init) init = nullptr;
    decltype(&anthy_create_context) createContext = nullptr;
    decltype(&anthy_context_set_encoding) setEncoding = nullptr;
    decltype(&anthy_release_context) releaseContext = nullptr;
    decltype(&anthy_set_string) setString = nullptr;
    decltype(&anthy_get_stat) getStat = nullptr;
    decltype(&anthy_get_segment_stat) getSegmentStat = nullptr;
    decltype(&anthy_get_segment) getSegment = nullptr;
    decltype(&anthy_resize_segment) resizeSegment = nullptr;
    decltype(&anthy_commit_segment) commitSegment = nullptr;

    // Null where the library or one of these functions is missing. Opened once.
    static const AnthyLibrary* Open();
};

}  // namespace kotopen
