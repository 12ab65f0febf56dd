// The lesson window's best five: its tables kept in the profile of the application,
// by the rule of records/tables/.

#include "platform/core/app.h"
#include "records/tables/best_five_reading.h"
#include "records/tables/profile_sections.h"
#include "window/lesson_dlg.h"

namespace kotopen {

int CLessonDlg::InsertRecord(int lesson, LessonKind kind, int value) {
    return InsertRunRecord(BestFive(), m_runRecords, lesson, kind, value);
}

void CLessonDlg::LoadBestFive() {
    CWinApp& app = *AfxGetApp();
    const bool allTaken = ReadBestFive(
        [&app](const CString& section, const CString& key) { return app.GetProfileString(section, key, CString()); },
        BestFive());
    if (!allTaken) app.KeepProfileAsideAtNextSave();
}

void CLessonDlg::SaveBestFive() {
    CWinApp& app = *AfxGetApp();
    // Another copy of the program (on this machine or another one sharing the home
    // folder) may have saved since: the records of this run go into the best five as
    // the file holds them now.
    const bool saved = app.UpdateProfile([this, &app] {
        const std::vector<CString> names = RunRecordNames(BestFive(), m_runRecords);
        LoadBestFive();
        MergeRunRecords(BestFive(), m_runRecords, names);
        for (const RecordSection& section : RecordSections()) {
            for (int k = 0; k < kPlaces; ++k) {
                const PlaceKeys& keys = RecordKeys()[static_cast<size_t>(k)];
                app.WriteProfileString(section.name, keys.name, m_strBestName[section.lesson][k]);
                app.WriteProfileInt(section.name, keys.value, m_nBestValue[section.lesson][k]);
            }
        }
    });
    // A failed save is told on standard error; the program goes on with its records,
    // and the next save tries them again.
    if (saved) MarkRunRecordsSaved(BestFive(), m_runRecords);
}

void CLessonDlg::OnCancel() {
    SaveBestFive();
    CDialog::OnCancel();
}

}  // namespace kotopen
