// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ime/anthy_library.h"

#include "platform/core/opened_library.h"

namespace kotopen {

const AnthyLibrary* AnthyLibrary::Open() {
    // The lambda runs on the first call only. Its result is kept even when it is null, so a failed
    // opening is not tried again during the run.
    static const AnthyLibrary* const opened = []() -> const AnthyLibrary* {
        void* library = OpenLibrary("libanthy.so.1");
        if (library == nullptr) return nullptr;
        // Static, because callers keep the returned pointer after the lambda has ended.
        static AnthyLibrary a;
        // Conversion needs every function in this chain, and && stops at the first one missing.
        // The table may then be partly filled, but null is returned and no caller sees it.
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
        if (!found) return nullptr;
        // The private dictionary's functions live in libanthydic, which libanthy loads.
        AnthyLibrary d;
        // Bound into a scratch table first, so that a library with only some of these functions
        // leaves all eight null in the real one. If only the last is missing, d holds the other
        // seven and a holds none.
        if (BindFunction(library, "anthy_dic_util_init", d.dicUtilInit) &&
            BindFunction(library, "anthy_dic_util_quit", d.dicUtilQuit) &&
            BindFunction(library, "anthy_dic_util_set_encoding", d.dicUtilSetEncoding) &&
            BindFunction(library, "anthy_priv_dic_select_first_entry", d.privDicSelectFirstEntry) &&
            BindFunction(library, "anthy_priv_dic_select_next_entry", d.privDicSelectNextEntry) &&
            BindFunction(library, "anthy_priv_dic_get_index", d.privDicGetIndex) &&
            BindFunction(library, "anthy_priv_dic_get_word", d.privDicGetWord) &&
            BindFunction(library, "anthy_priv_dic_add_entry", d.privDicAddEntry)) {
            // Copied one by one: assigning d as a whole would overwrite the conversion functions
            // bound above with the nulls that d still has for them.
            a.dicUtilInit = d.dicUtilInit;
            a.dicUtilQuit = d.dicUtilQuit;
            a.dicUtilSetEncoding = d.dicUtilSetEncoding;
            a.privDicSelectFirstEntry = d.privDicSelectFirstEntry;
            a.privDicSelectNextEntry = d.privDicSelectNextEntry;
            a.privDicGetIndex = d.privDicGetIndex;
            a.privDicGetWord = d.privDicGetWord;
            a.privDicAddEntry = d.privDicAddEntry;
        }
        // A missing private dictionary is no failure. Conversion still works, and
        // HasPrivateDictionary tells callers not to touch the eight pointers.
        return &a;
    }();
    return opened;
}

}  // namespace kotopen
