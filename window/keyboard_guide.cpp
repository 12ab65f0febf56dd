// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard guide: under the hint box, the keyboard with the next key marked and, in
// practice 1, the hands with the finger that presses it.

#include <string>
#include <string_view>

#include "res/guide_pictures.h"
#include "res/keyboard_layout.h"
#include "res/resource_ids.h"
#include "platform/core/app.h"
#include "platform/core/encoding.h"
#include "weak/weak_keys.h"
#include "window/lesson_dlg.h"

namespace kotopen {

BOOL g_bKeyboardPainted = FALSE;

namespace {

// Copies a picture to the hint box's context at (x, y); a picture that does not load
// leaves the place as it is.
void DrawPicture(CDC* dc, CDC& memDC, int picture, int x, int y) {
    CBitmap bitmap;
    if (picture == 0 || !bitmap.LoadBitmap(picture)) return;
    CBitmap* old = memDC.SelectObject(&bitmap);
    dc->BitBlt(x, y, bitmap.Size().cx, bitmap.Size().cy, &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(old);
    bitmap.DeleteObject();
}

// The next key and its finger in words, for a screen reader: "つぎは A、ひだりの こゆび".
CString GuideDescription(unsigned char key) {
    const KeyboardKey* onKeyboard = FindKeyboardKey(key);
    std::string text = "つぎは ";
    if (onKeyboard != nullptr) {
        text += onKeyboard->label;
    } else if (key > 0x20 && key < 0x7F) {
        text += static_cast<char>(key);
    } else {
        return CString();
    }
    const std::string_view finger = FingerName(FingerFor(key));
    if (!finger.empty()) text += "、" + std::string(finger);
    return Sjis(text);
}

// A ring of its own colour round a key of the keyboard picture drawn at (x, y), on the
// key face's outer pixels so that the keys beside it keep their look. The Enter key's
// two halves make one key, so no ring runs where they meet.
void DrawKeyRing(CDC* dc, const KeyboardKey& key, int x, int y) {
    const COLORREF colour = RGB(kWeakKeyRingColour.red, kWeakKeyRingColour.green, kWeakKeyRingColour.blue);
    constexpr int w = kWeakKeyRingWidth;
    auto fill = [&](int left, int top, int right, int bottom) {
        if (left < right && top < bottom) dc->FillSolidRect(CRect{x + left, y + top, x + right, y + bottom}, colour);
    };
    const KeyRect& f = key.face;
    const int fRight = f.x + f.width, fBottom = f.y + f.height;
    fill(f.x, f.y, fRight, f.y + w);           // top
    fill(f.x, f.y, f.x + w, fBottom);          // left
    fill(fRight - w, f.y, fRight, fBottom);    // right
    const KeyRect& l = key.lowerFace;
    if (l.IsEmpty()) {
        fill(f.x, fBottom - w, fRight, fBottom);  // bottom
        return;
    }
    const int lRight = l.x + l.width, lBottom = l.y + l.height;
    fill(f.x, fBottom - w, l.x + w, fBottom);     // the upper half's bottom, left of the lower half
    fill(l.x, l.y, l.x + w, lBottom);             // the lower half's left, right and bottom
    fill(lRight - w, l.y, lRight, lBottom);
    fill(l.x, lBottom - w, lRight, lBottom);
}

}  // namespace

void CLessonDlg::OnPaint() {
    CPaintDC dc(this);
    if (IsIconic()) {
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        dc.DrawIcon((rect.Width() - cxIcon + 1) / 2, (rect.Height() - cyIcon + 1) / 2, m_hIcon);
    } else {
        CDialog::OnPaint();
    }

    // Drawn through the hint box's context, so the pictures sit at its corner plus
    // their offsets, on the window around it.
    CWnd* hint = GetDlgItem(IDC_HINT);
    CDC* pDC = hint->GetDC();
    // The program's first paint draws at once; every later one waits a moment first, and
    // keys typed meanwhile wait their turn.
    if (g_bKeyboardPainted) Sleep(100);
    g_bKeyboardPainted = TRUE;
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    const auto key = static_cast<unsigned char>(m_chNextKey);
    if (m_nMode == kPractice1) {
        DrawPicture(pDC, memDC, m_strHint.IsEmpty() ? kPlainKeyboardPicture : KeyboardPictureFor(key), 10, 40);
        if (WeakKeyLessonChosen())
            for (const weak::KeyTally& k : m_weakKeys)
                if (const KeyboardKey* onKeyboard = FindKeyboardKey(static_cast<unsigned char>(k.key)))
                    DrawKeyRing(pDC, *onKeyboard, 10, 40);
        DrawPicture(pDC, memDC, HandsPictureFor(key), 48, 120);
    } else {
        DrawPicture(pDC, memDC, kPlainKeyboardPicture, 10, 70);
    }
    memDC.DeleteDC();
    hint->ReleaseDC(pDC);
    SetPicturesText(Sjis("キーボード"), m_nMode == kPractice1 && !m_strHint.IsEmpty() ? GuideDescription(key) : CString());
}

}  // namespace kotopen
