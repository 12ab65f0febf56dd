// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CWinApp and the program-wide operations: the default beep, the message box, system
// metrics and the per-user profile file.

#include <functional>
#include <string>

#include "platform/core/c_string.h"
#include "platform/core/types.h"

namespace kotopen {

class CWnd;
class ProfileFile;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance();

    // The framework's entry: InitInstance, then ExitInstance when it returns FALSE.
    int Run();

    // Per-user profile, kept in memory and written as a whole by SaveProfile.
    CString GetProfileString(const CString& section, const CString& key, const CString& defaultValue);
    BOOL WriteProfileString(const CString& section, const CString& key, const CString& value);
    BOOL WriteProfileInt(const CString& section, const CString& key, int value);
    // Writes the profile to its file atomically; false (reason on standard error) on failure.
    bool SaveProfile();
    // How long a save waits for another copy of the program to end its own save.
    enum class LockWait {
        Brief,   // in front of the pupil: a moment (kBriefWaitMs), then the save is left for later
        Once,    // a save left for later, tried again: one try, else later again
        Ending,  // the program's end: seconds, then the save goes on without the lock
    };
    static constexpr int kBriefWaitMs = 200;
    enum class SaveResult { Saved, Failed, Later };

    // A save that never overwrites what another copy of the program saved in between:
    // under the profile lock the file is read afresh, `change` makes its writes on what
    // it holds now, and the result is saved. Failed: the reason is on standard error.
    // Later: another copy held the lock all the wait; nothing was read, changed or saved.
    SaveResult UpdateProfile(const std::function<void()>& change, LockWait wait = LockWait::Ending);
    // For a reader of the profile that found a value it could not take: the next save,
    // which replaces it, first keeps the file as it is beside it.
    void KeepProfileAsideAtNextSave() { m_keepUnreadable = true; }
    const std::string& ProfilePath();

    CWnd* m_pMainWnd = nullptr;

private:
    ProfileFile& Profile();
    // Reads the file into the profile; marks it to be kept aside when the next save would
    // lose what the reader did not take in.
    void LoadProfile(bool atStart);
    // Keeps the file that the next save replaces beside it; false when it could not be.
    bool KeepAside(const std::string& target);
    ProfileFile* m_profile = nullptr;
    bool m_keepUnreadable = false;
    std::string m_profilePath;
};

CWinApp* AfxGetApp();

void MessageBeep(UINT type);
void Sleep(UINT milliseconds);
int AfxMessageBox(const CString& text, UINT type = 0);
int GetSystemMetrics(int index);

}  // namespace kotopen
