// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Anthy's functions, from the library opened when the first converter starts: most runs
// never convert, and linked, Anthy's two libraries would be loaded at every start.

#include <anthy/anthy.h>
#include <anthy/dicutil.h>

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

    // The private dictionary of the home Anthy was pointed at; all null where the
    // library lacks one of them.
    decltype(&anthy_dic_util_init) dicUtilInit = nullptr;
    decltype(&anthy_dic_util_quit) dicUtilQuit = nullptr;
    decltype(&anthy_dic_util_set_encoding) dicUtilSetEncoding = nullptr;
    decltype(&anthy_priv_dic_select_first_entry) privDicSelectFirstEntry = nullptr;
    decltype(&anthy_priv_dic_select_next_entry) privDicSelectNextEntry = nullptr;
    decltype(&anthy_priv_dic_get_index) privDicGetIndex = nullptr;
    decltype(&anthy_priv_dic_get_word) privDicGetWord = nullptr;
    decltype(&anthy_priv_dic_add_entry) privDicAddEntry = nullptr;
    bool HasPrivateDictionary() const { return privDicAddEntry != nullptr; }

    // Null where the library or one of these functions is missing. Opened once.
    static const AnthyLibrary* Open();
};

}  // namespace kotopen
