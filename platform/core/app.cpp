#include "platform/core/app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/core/backend.h"
#include "platform/core/dispatch.h"
#include "platform/core/messages.h"
#include "platform/core/profile_file.h"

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
        // The program keeps no message loop of its own outside its dialogs.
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
        std::string why;
        if (m_profile->Load(ProfilePath(), &why) == ProfileFile::LoadStatus::Unreadable) {
            std::fprintf(stderr, "kotopen: %s; the records start empty\n", why.c_str());
            struct stat st {};
            m_keepUnreadable = stat(ProfilePath().c_str(), &st) == 0;  // something is there to keep
        }
    }
    return *m_profile;
}

CString CWinApp::GetProfileString(const CString& section, const CString& key, const CString& defaultValue) {
    return Profile().GetString(section, key, defaultValue);
}

int CWinApp::GetProfileInt(const CString& section, const CString& key, int defaultValue) {
    return Profile().GetInt(section, key, defaultValue);
}

BOOL CWinApp::WriteProfileString(const CString& section, const CString& key, const CString& value) {
    return Profile().WriteString(section, key, value) ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileInt(const CString& section, const CString& key, int value) {
    return Profile().WriteInt(section, key, value) ? TRUE : FALSE;
}

void CWinApp::ClearProfile() { Profile().Parse({}); }

bool CWinApp::SaveProfile() {
    // A file that could not be read is kept beside the new one, not replaced: what it
    // holds may still be recovered by hand.
    if (m_keepUnreadable) {
        const std::string aside = ProfilePath() + ".unreadable-" + std::to_string(std::time(nullptr));
        if (link(ProfilePath().c_str(), aside.c_str()) == 0) {
            std::fprintf(stderr, "kotopen: the unreadable records were kept as %s\n", aside.c_str());
        } else if (errno != ENOENT) {
            std::fprintf(stderr, "kotopen: the records were not saved, so as not to replace %s, which could not be read\n",
                         ProfilePath().c_str());
            return false;
        }
        m_keepUnreadable = false;
    }
    std::string why;
    if (Profile().Save(ProfilePath(), &why)) return true;
    std::fprintf(stderr, "kotopen: the records could not be saved: %s\n", why.c_str());
    return false;
}

CWinApp* AfxGetApp() { return g_app; }

void MessageBeep(UINT) { TheBackend().Beep(); }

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
