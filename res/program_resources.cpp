// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/program_resources.h"

#include "platform/core/encoding.h"
#include "res/dialog_templates.h"
#include "res/guide_pictures.h"
#include "res/resource_ids.h"

namespace kotopen {
namespace {

// Answers resource requests from constant tables and holds no state, so one shared instance serves
// all callers.
class Program final : public ResourceSource {
public:
    const DialogTemplate* Dialog(int id) const override { return FindDialogTemplate(id); }

    CString String(int id) const override {
        if (id == IDS_ABOUTBOX) return Sjis("Kotopen のﾊﾞｰｼﾞｮﾝ情報(&A)...");
        return {};
    }

    // Reports sizes only, without painting. A null `info` just asks whether the number exists; for
    // an unknown number `info` is left untouched.
    bool Bitmap(int id, BitmapInfo* info) const override {
        int w = 0;
        int h = 0;
        if (FindKeyboardPicture(id) != nullptr) {
            w = kKeyboardPictureWidth;
            h = kKeyboardPictureHeight;
        } else if (FindHandsPicture(id) != nullptr) {
            w = kHandsPictureWidth;
            h = kHandsPictureHeight;
        } else {
            return false;
        }
        if (info != nullptr) *info = {w, h};
        return true;
    }

    bool Icon(int id) const override { return id == IDR_MAINFRAME; }
};

}  // namespace

// The instance is created on the first call and lasts until the program ends, so callers may keep
// the reference.
const ResourceSource& ProgramResources() {
    static const Program program;
    return program;
}

}  // namespace kotopen
