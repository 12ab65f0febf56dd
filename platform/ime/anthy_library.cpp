#include "platform/ime/anthy_library.h"

#include "platform/core/opened_library.h"

namespace kotopen {

const AnthyLibrary* AnthyLibrary::Open() {
    static const AnthyLibrary* const opened = []() -> const AnthyLibrary* {
        void* library = OpenLibrary("libanthy.so.1");
        if (library == nullptr) return nullptr;
        static AnthyLibrary a;
        const bool found = BindFunction(library, "anthy_conf_override", a.confOverride) &&
                           BindFunction(library, "anthy_init", a.init) &&
                           BindFunction(library, "anthy_create_context", a.createContext) &&
                           BindFunction(library, "anthy_context_set_encoding", a.setEncoding) &&
                           BindFunction(library, "anthy_release_context", a.releaseContext) &&
                           BindFunction(library, "anthy_set_string", a.setString) &&
                           BindFunction(library, "anthy_get_stat", a.getStat) &&
                           BindFunction(library, "anthy_get_segment_stat", a.getSegmentStat) &&
                           BindFunction(library, "anthy_get_segment", a.getSegment) &&
                           BindFunction(library, "anthy_resize_segment", a.resizeSegment) &&
                           BindFunction(library, "anthy_commit_segment", a.commitSegment);
        return found ? &a : nullptr;
    }();
    return opened;
}

}  // namespace kotopen
