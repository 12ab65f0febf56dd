#include "platform/core/app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/core/backend.h"
#include "platform/core/dispatch.h"
#include "platform/core/messages.h"
#include "platform/core/profile_disk.h"
#include "platform/core/profile_file.h"
#include "platform/core/profile_lock.h"

namespace kotopen {
namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
    delete m_profile;
    if (g_app == this) g_app = nullptr;
}

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() {
    if (InitInstance()) {
        // Here a framework runs the application's message loop when InitInstance asks
        // for it. This program's only loop is its lesson window's modal one, which
        // InitInstance runs to the end, so it returns FALSE and nothing runs here.
    }
    return ExitInstance();
}

const std::string& CWinApp::ProfilePath() {
    if (m_profilePath.empty()) m_profilePath = DefaultProfilePath();
    return m_profilePath;
}

ProfileFile& CWinApp::Profile() {
    if (m_profile == nullptr) {
        m_profile = new ProfileFile;
        LoadProfile(true);
    }
    return *m_profile;
}

void CWinApp::LoadProfile(bool atStart) {
    std::string why;
    const ProfileFile::LoadStatus status = m_profile->Load(ProfilePath(), &why);
    m_keepUnreadable = false;
    struct stat st {};
    if (status == ProfileFile::LoadStatus::Unreadable) {
        if (atStart) std::fprintf(stderr, "kotopen: %s; the records start empty\n", why.c_str());
        m_keepUnreadable = lstat(ProfilePath().c_str(), &st) == 0;  // something is there to keep
    } else if (status == ProfileFile::LoadStatus::Read && !m_profile->TookInEverything()) {
        if (atStart)
            std::fprintf(stderr, "kotopen: %s was not read in full (too long, or characters it cannot hold)\n",
                         ProfilePath().c_str());
        m_keepUnreadable = true;
    }
}

CString CWinApp::GetProfileString(const CString& section, const CString& key, const CString& defaultValue) {
    return Profile().GetString(section, key, defaultValue);
}

BOOL CWinApp::WriteProfileString(const CString& section, const CString& key, const CString& value) {
    return Profile().WriteString(section, key, value) ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileInt(const CString& section, const CString& key, int value) {
    return Profile().WriteInt(section, key, value) ? TRUE : FALSE;
}

bool CWinApp::KeepAside(const std::string& target) {
    const std::string stem = target + ".unreadable-" + std::to_string(std::time(nullptr));
    // A hard link keeps the old file in its place until the new one replaces it; where
    // links are refused (a file of another user, a folder), it is moved aside instead.
    for (int n = 0; n < 100; ++n) {
        const std::string aside = n == 0 ? stem : stem + "-" + std::to_string(n);
        int err = link(target.c_str(), aside.c_str()) == 0 ? 0 : errno;
        if (err != 0 && err != EEXIST && err != ENOENT) err = rename(target.c_str(), aside.c_str()) == 0 ? 0 : errno;
        if (err == EEXIST || err == ENOTEMPTY) {
            struct stat st {};
            if (lstat(aside.c_str(), &st) == 0) continue;  // a name taken already: the next one
        }
        if (err == 0) {
            std::fprintf(stderr, "kotopen: the records file that was not read in full was kept as %s\n", aside.c_str());
            return true;
        }
        if (err == ENOENT) return true;  // gone meanwhile: nothing to keep
        break;
    }
    std::fprintf(stderr, "kotopen: the records were not saved, so as not to replace %s, which was not read in full\n",
                 target.c_str());
    return false;
}

bool CWinApp::SaveProfile() {
    std::string why;
    std::string target = SaveTargetOf(ProfilePath(), &why);
    if (!why.empty()) std::fprintf(stderr, "kotopen: %s\n", why.c_str());
    // A file that was not read in full is kept beside the new one, not replaced: what it
    // holds may still be recovered by hand.
    if (m_keepUnreadable) {
        if (!KeepAside(target)) return false;
        m_keepUnreadable = false;
    }
    why.clear();
    if (Profile().Save(target, &why)) return true;
    std::fprintf(stderr, "kotopen: the records could not be saved: %s\n", why.c_str());
    return false;
}

CWinApp::SaveResult CWinApp::UpdateProfile(const std::function<void()>& change, LockWait wait) {
    Profile();
    const int waitMs = wait == LockWait::Brief ? kBriefWaitMs : wait == LockWait::Once ? 0 : ProfileLock::kLongestWaitMs;
    const ProfileLock lock(ProfilePath(), waitMs);
    if (lock.Busy()) {
        const std::string lockFile = ProfileLock::LockPathOf(ProfilePath());
        if (wait == LockWait::Brief) {
            std::fprintf(stderr, "kotopen: another copy of the program holds %s; the records are saved once it is free\n",
                         lockFile.c_str());
        }
        if (wait != LockWait::Ending) return SaveResult::Later;
        // At the end there is no later: better a save unguarded than records lost.
        std::fprintf(stderr, "kotopen: cannot lock %s: another copy holds it; saving without the lock\n",
                     lockFile.c_str());
    }
    LoadProfile(false);
    change();
    // What lay past the reading limit is only in the copy kept aside; the rest of the
    // file goes with it, so that the records saved stay within the limit.
    if (m_profile->WasCut()) *m_profile = m_profile->WrittenOnly();
    return SaveProfile() ? SaveResult::Saved : SaveResult::Failed;
}

CWinApp* AfxGetApp() { return g_app; }

void MessageBeep(UINT) { TheBackend().Beep(); }

void Sleep(UINT milliseconds) { TheBackend().Sleep(milliseconds); }

int AfxMessageBox(const CString& text, UINT) {
    TheBackend().MessageBox(ActiveWindow(), text);
    return IDOK;
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXICON:
        case SM_CYICON: return 32;
        default: return 0;
    }
}

}  // namespace kotopen
