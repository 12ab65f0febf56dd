// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small value types the program's classes are written against.

#include <cstdint>

namespace kotopen {

using BOOL = int;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

// Each channel keeps its low 8 bits, so 256 becomes 0; RGB(255, 128, 0) is 0x000080FF.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) { return (lo & 0xFFFF) | ((hi & 0xFFFF) << 16); }
// The casts to unsigned keep a negative half from spreading into the other: MAKELPARAM(-1, 2) is
// 0x0002FFFF.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return static_cast<LPARAM>((static_cast<unsigned>(lo) & 0xFFFF) | ((static_cast<unsigned>(hi) & 0xFFFF) << 16));
}
constexpr unsigned LOWORD(std::uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
constexpr unsigned HIWORD(std::uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
// The cast to short brings the sign back, which LOWORD would lose: a low half of 0xFFFF reads as
// -1, not 65535.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<short>(l & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<short>((l >> 16) & 0xFFFF); }

struct CPoint {
    int x = 0;
    int y = 0;
};

struct CSize {
    int cx = 0;
    int cy = 0;
};

// Right and bottom lie just outside: {0, 0, 10, 10} is 10 wide and holds x = 9 but not x = 10.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Strict comparisons: rectangles that share only an edge, such as {0, 0, 10, 10} and {10, 0,
    // 20, 10}, do not intersect.
    bool Intersects(const CRect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    friend bool operator==(const CRect&, const CRect&) = default;
};

}  // namespace kotopen
