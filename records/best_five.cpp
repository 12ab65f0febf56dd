// The best five of every lesson: the insertion rule, and their storage in the profile.

#include <charconv>

#include "platform/core/app.h"
#include "platform/core/encoding.h"
#include "records/profile_sections.h"
#include "records/result_kinds.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

constexpr int kPlaces = 5;

// A value the file holds as a decimal integer that fits; anything else (hand-edited
// junk, a line cut short) is the empty value, so a bad line can never hold a place
// that no real result could beat.
int ReadValue(CWinApp& app, const CString& section, const CString& key, int emptyValue) {
    const CString text = app.GetProfileString(section, key, CString());
    std::string_view digits = text.View();
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return digits.empty() || error != std::errc() || end != digits.data() + digits.size() ? emptyValue : value;
}

// A name is what a name box could have shown: control characters or bytes that are no
// code-page-932 character mean a damaged line, which reads as no name.
bool IsShowableName(const CString& name) {
    for (const char c : name.View())
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return ToUtf8(name).find("\xEF\xBF\xBD") == std::string::npos;  // U+FFFD: did not decode
}

CString ReadName(CWinApp& app, const CString& section, const CString& key) {
    CString name = app.GetProfileString(section, key, CString());
    return IsShowableName(name) ? name : CString();
}

}  // namespace

int CLessonDlg::InsertRecord(int lesson, LessonKind kind, int value) {
    int* values = m_nBestValue[lesson];
    CString* names = m_strBestName[lesson];
    int place = 0;
    while (place < kPlaces && !Beats(kind, value, values[place])) ++place;
    if (place == kPlaces) return -1;
    for (int j = kPlaces - 1; j > place; --j) {
        values[j] = values[j - 1];
        names[j] = names[j - 1];
    }
    values[place] = value;
    names[place].Empty();
    return place;
}

void CLessonDlg::LoadBestFive() {
    CWinApp& app = *AfxGetApp();
    for (const RecordSection& section : RecordSections()) {
        for (int k = 0; k < kPlaces; ++k) {
            const PlaceKeys& keys = RecordKeys()[static_cast<size_t>(k)];
            m_strBestName[section.lesson][k] = ReadName(app, section.name, keys.name);
            m_nBestValue[section.lesson][k] = ReadValue(app, section.name, keys.value, section.emptyValue);
        }
    }
}

void CLessonDlg::SaveBestFive() {
    CWinApp& app = *AfxGetApp();
    // The file holds the records and nothing else, so whatever a damaged or hand-edited
    // file held besides them is gone after the first save.
    app.ClearProfile();
    for (const RecordSection& section : RecordSections()) {
        for (int k = 0; k < kPlaces; ++k) {
            const PlaceKeys& keys = RecordKeys()[static_cast<size_t>(k)];
            app.WriteProfileString(section.name, keys.name, m_strBestName[section.lesson][k]);
            app.WriteProfileInt(section.name, keys.value, m_nBestValue[section.lesson][k]);
        }
    }
    // A failed save is told on standard error; the program goes on with its records.
    app.SaveProfile();
}

void CLessonDlg::OnCancel() {
    SaveBestFive();
    CDialog::OnCancel();
}

}  // namespace kotopen
