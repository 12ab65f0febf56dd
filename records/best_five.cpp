// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson window's best five: its tables kept in the profile of the application,
// by the rule of records/tables/.

#include "platform/core/app.h"
#include "records/tables/best_five_reading.h"
#include "records/tables/profile_sections.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

constexpr UINT kSaveRetryMs = 250;  // each try is one attempt at the lock, never a wait

ProfileText ProfileOf(CWinApp& app) {
    return [&app](const CString& section, const CString& key) { return app.GetProfileString(section, key, CString()); };
}

void WriteSections(CWinApp& app, BestFiveTables tables, const std::vector<RecordSection>& sections) {
    for (const RecordSection& section : sections) {
        for (int k = 0; k < kPlaces; ++k) {
            const PlaceKeys& keys = RecordKeys()[static_cast<size_t>(k)];
            app.WriteProfileString(section.name, keys.name, tables.name[section.lesson][k]);
            app.WriteProfileInt(section.name, keys.value, tables.value[section.lesson][k]);
        }
    }
}

}  // namespace

bool CLessonDlg::HoldsRecords(const RecordSection& section) const {
    for (int k = 0; k < kPlaces; ++k)
        if (m_nBestValue[section.lesson][k] != section.emptyValue || !m_strBestName[section.lesson][k].IsEmpty())
            return true;
    return false;
}

int CLessonDlg::InsertRecord(int lesson, LessonKind kind, int value) {
    return InsertRunRecord(BestFive(), RunRecords(), lesson, kind, value);
}

void CLessonDlg::LoadBestFive() {
    CWinApp& app = *AfxGetApp();
    const bool allTaken = ReadBestFive(ProfileOf(app), BankBestFive());
    if (!allTaken) app.KeepProfileAsideAtNextSave();
}

void CLessonDlg::NameLastRecord(const CString& name) {
    // A save meanwhile (one left for later, say) may have moved the record.
    const std::vector<RunRecord>& run = RunRecords();
    if (!run.empty() && run.back().place >= 0) BestFive().name[run.back().lesson][run.back().place] = name;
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
        const std::vector<CString> names = RunRecordNames(BankBestFive(), m_runRecords);
        LoadBestFive();
        MergeRunRecords(BankBestFive(), m_runRecords, names);
        // A lesson that only a setting offers adds its section once it holds a record, so
        // that without the setting the file is as it always was.
        std::vector<RecordSection> sections;
        for (const RecordSection& section : RecordSections())
            if (LessonNumbered(section.lesson)->source == LessonSource::Bank || HoldsRecords(section)) sections.push_back(section);
        WriteSections(app, BankBestFive(), sections);
        // A word list's sections are written once it has a record of this run.
        for (size_t i = 0; i < m_wordRecords.size(); ++i) {
            WordListRecords& records = m_wordRecords[i];
            if (records.run.empty()) continue;
            const std::vector<RecordSection> listSections = WordListRecordSections(m_wordLists[i].id);
            const std::vector<CString> listNames = RunRecordNames(records.store.Tables(), records.run);
            if (!ReadBestFive(ProfileOf(app), records.store.Tables(), listSections)) app.KeepProfileAsideAtNextSave();
            MergeRunRecords(records.store.Tables(), records.run, listNames);
            WriteSections(app, records.store.Tables(), listSections);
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
    MarkRunRecordsSaved(BankBestFive(), m_runRecords);
    for (WordListRecords& records : m_wordRecords) MarkRunRecordsSaved(records.store.Tables(), records.run);
}

void CLessonDlg::OnCancel() {
    SaveBestFive();
    CDialog::OnCancel();
}

}  // namespace kotopen
