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
constexpr UINT kSaveRetryMs = 250;  // each try is one attempt at the lock, never a wait

// A value the file holds as a decimal integer that fits and that a lesson can give;
// anything else (hand-edited junk, a line cut short, seconds below one) is the empty
// value, so a bad line can never hold a place that no real result could beat.
int ReadValue(CWinApp& app, const RecordSection& section, const CString& key) {
    const int emptyValue = section.emptyValue;
    const CString text = app.GetProfileString(section.name, key, CString());
    std::string_view digits = text.View();
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool readable = !digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
                          value >= ResultKindOf(section.kind).lowest;
    if (readable) return value;
    // Present but not taken: the save that replaces it keeps the file as it was.
    if (!text.IsEmpty()) app.KeepProfileAsideAtNextSave();
    return emptyValue;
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
    if (IsShowableName(name)) return name;
    app.KeepProfileAsideAtNextSave();  // present but not taken, as a value above
    return CString();
}

// The place the value takes in the table, the places below moved down; -1 for none.
int InsertIntoTable(int* values, CString* names, LessonKind kind, int value) {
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

// The other records of this run in the lesson move down behind one inserted at `place`.
void MoveDownBehind(std::vector<CLessonDlg::RunRecord>& records, const CLessonDlg::RunRecord* inserted, int place) {
    for (CLessonDlg::RunRecord& r : records) {
        if (&r == inserted || r.lesson != inserted->lesson || r.place < place) continue;
        r.place = r.place + 1 < kPlaces ? r.place + 1 : -1;
    }
}

}  // namespace

int CLessonDlg::InsertRecord(int lesson, LessonKind kind, int value) {
    const int place = InsertIntoTable(m_nBestValue[lesson], m_strBestName[lesson], kind, value);
    if (place < 0) return -1;
    m_runRecords.push_back(RunRecord{lesson, kind, value, place, false, CString()});
    MoveDownBehind(m_runRecords, &m_runRecords.back(), place);
    return place;
}

void CLessonDlg::LoadBestFive() {
    CWinApp& app = *AfxGetApp();
    for (const RecordSection& section : RecordSections()) {
        for (int k = 0; k < kPlaces; ++k) {
            const PlaceKeys& keys = RecordKeys()[static_cast<size_t>(k)];
            m_strBestName[section.lesson][k] = ReadName(app, section.name, keys.name);
            m_nBestValue[section.lesson][k] = ReadValue(app, section, keys.value);
        }
    }
}

void CLessonDlg::NameLastRecord(const CString& name) {
    // A save meanwhile (one left for later, say) may have moved the record.
    if (!m_runRecords.empty() && m_runRecords.back().place >= 0)
        m_strBestName[m_runRecords.back().lesson][m_runRecords.back().place] = name;
}

void CLessonDlg::SaveBestFive(CWinApp::LockWait wait) {
    CWinApp& app = *AfxGetApp();
    // Without a window there is no timer to save later by.
    if (GetSafeHwnd() == nullptr) wait = CWinApp::LockWait::Ending;
    // Another copy of the program (on this machine or another one sharing the home
    // folder) may have saved since: the records of this run go into the best five as
    // the file holds them now, so neither copy's records are lost, and records taken
    // out of the file by hand stay out.
    const CWinApp::SaveResult result = app.UpdateProfile([this, &app] {
        std::vector<CString> names;
        for (const RunRecord& r : m_runRecords) names.push_back(r.place >= 0 ? m_strBestName[r.lesson][r.place] : CString());
        LoadBestFive();
        bool taken[kLessonNumbers][kPlaces] = {};
        for (size_t i = 0; i < m_runRecords.size(); ++i) {
            RunRecord& r = m_runRecords[i];
            if (!r.inFile || r.place < 0) continue;
            r.place = -1;
            for (int k = 0; k < kPlaces && r.place < 0; ++k)
                if (!taken[r.lesson][k] && m_nBestValue[r.lesson][k] == r.value && m_strBestName[r.lesson][k] == r.savedName)
                    r.place = k;
            if (r.place < 0) continue;
            taken[r.lesson][r.place] = true;
            m_strBestName[r.lesson][r.place] = names[i];
        }
        for (size_t i = 0; i < m_runRecords.size(); ++i) {
            RunRecord& r = m_runRecords[i];
            if (r.inFile) continue;
            r.place = InsertIntoTable(m_nBestValue[r.lesson], m_strBestName[r.lesson], r.kind, r.value);
            if (r.place < 0) continue;
            MoveDownBehind(m_runRecords, &r, r.place);
            m_strBestName[r.lesson][r.place] = names[i];
        }
        for (const RecordSection& section : RecordSections()) {
            for (int k = 0; k < kPlaces; ++k) {
                const PlaceKeys& keys = RecordKeys()[static_cast<size_t>(k)];
                app.WriteProfileString(section.name, keys.name, m_strBestName[section.lesson][k]);
                app.WriteProfileInt(section.name, keys.value, m_nBestValue[section.lesson][k]);
            }
        }
    }, wait);
    // Another copy is saving: the pupil goes on, and the records follow once it is done.
    if (result == CWinApp::SaveResult::Later) {
        SetTimer(kSaveTimer, kSaveRetryMs, nullptr);
        return;
    }
    KillTimer(kSaveTimer);
    // A failed save is told on standard error; the program goes on with its records,
    // and the next save tries them again.
    if (result == CWinApp::SaveResult::Failed) return;
    for (RunRecord& r : m_runRecords) {
        r.inFile = true;
        r.savedName = r.place >= 0 ? m_strBestName[r.lesson][r.place] : CString();
    }
}

void CLessonDlg::OnCancel() {
    SaveBestFive();
    CDialog::OnCancel();
}

}  // namespace kotopen
