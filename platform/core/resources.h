// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's resources offer the framework: dialog templates, strings,
// icons and bitmaps by number. The program registers its own set at start.

#include <span>
#include <string_view>

#include "platform/core/c_string.h"
#include "platform/core/types.h"

namespace kotopen {

enum class ControlKind { Button, Edit, Static, GroupBox, Icon };

// One control of a dialog template; position and size in dialog units.
struct ControlTemplate {
    int id;
    ControlKind kind;
    DWORD style;  // WS_TABSTOP, WS_GROUP, WS_VISIBLE and the kind's own styles
    std::string_view text;  // UTF-8, as the template reads
    int x, y, cx, cy;
    std::string_view label = {};  // boxes: the text of the static that names it to a screen reader
};

struct DialogTemplate {
    int id;
    DWORD style;
    DWORD exStyle;
    std::string_view caption;  // UTF-8
    int cx, cy;                // dialog units
    std::string_view fontFace;  // UTF-8
    int pointSize;
    std::span<const ControlTemplate> controls;
    std::string_view accessibleName = {};  // UTF-8: what a screen reader calls a window without a caption
};

struct BitmapInfo {
    int width;
    int height;
};

class ResourceSource {
public:
    virtual ~ResourceSource() = default;
    virtual const DialogTemplate* Dialog(int id) const = 0;
    virtual CString String(int id) const = 0;  // empty when there is none
    virtual bool Bitmap(int id, BitmapInfo* info) const = 0;
    virtual bool Icon(int id) const = 0;
};

void SetResources(const ResourceSource* resources);
const ResourceSource& Resources();

}  // namespace kotopen
