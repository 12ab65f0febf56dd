// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/pupil_leaving.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "history/history_location.h"
#include "school/file_io.h"
#include "school/text_values.h"

namespace kotopen::kiroku {
namespace {

// Finds the history files whose names start with a pupil's login, checks that they belong to that
// login, and either deletes them or writes the pupil into deleted.csv. HasOwnLogin makes that
// choice. FilesToDelete supplies the list both for a preview and for PupilLeaves, which therefore
// judges the folder afresh when it deletes. RunPupilLeft is the command-line way in: it looks the
// pupil up in the year's class list, calls PupilLeaves and turns the result into messages and an
// exit status.
constexpr std::string_view kExtension = ".sqlite3";
// What SQLite keeps beside a file: deleted with it.
constexpr const char* kBeside[] = {"-journal", "-wal", "-shm"};

// "<login>@<host>.sqlite3" or "<login>@<host>+N.sqlite3" for this login.
bool NamedFor(const std::string& name, const std::string& login) {
    // The "@" in the stem keeps login "s05" from matching files of "s0514". The strict size test
    // demands at least one character for the host: with the stem "s0514@" (6) and the extension
    // (8), "s0514@.sqlite3" has 14 characters and is refused. Side files such as "….sqlite3-wal"
    // fail the ending test, so they are never listed by themselves.
    const std::string stem = SafeHostFileName(login) + "@";
    return name.size() > stem.size() + kExtension.size() && name.starts_with(stem) && name.ends_with(kExtension);
}

std::string Owner(uid_t uid) {
    // A uid without an account is shown as its number, so the message still says who owns the
    // file.
    const passwd* pw = getpwuid(uid);
    return pw != nullptr && pw->pw_name != nullptr ? pw->pw_name : std::to_string(uid);
}

std::string DeleteFailure(int error) {
    // unlink needs rights on the folder, not on the file, so these three errors get advice on who
    // can delete. Other errors keep the system's text.
    if (error == EPERM || error == EACCES || error == EROFS)
        return "消す権利がありません（学校のフォルダを作った先生か、管理者が消せます）";
    return std::strerror(error);
}

}  // namespace

std::vector<PupilFile> PupilHistoryFiles(const std::string& historyFolder, const std::string& login) {
    std::vector<PupilFile> files;
    // A folder that cannot be opened gives the same empty list as one without matching files.
    if (login.empty()) return files;
    const passwd* pw = getpwnam(login.c_str());
    DIR* dir = opendir(historyFolder.c_str());
    if (dir == nullptr) return files;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!NamedFor(name, login)) continue;
        PupilFile file{historyFolder + "/" + name, false, ""};
        struct stat st {};
        // lstat looks at the entry itself: with stat, a link would be judged by the file it points
        // to, and its owner could pass for the pupil.
        if (lstat(file.path.c_str(), &st) != 0) {
            file.why = std::strerror(errno);
        } else if (S_ISLNK(st.st_mode)) {
            file.why = "リンクです（だれかが置いたものなので消しません）";
        } else if (!S_ISREG(st.st_mode)) {
            file.why = "ふつうのファイルではありません";
        } else if (pw == nullptr) {
            // Without an account there is no uid to compare with. The file is still listed, with
            // its reason, so that the caller can show it.
            file.why = "ログイン " + login + " がこのコンピューターにないので、持ち主をたしかめられません";
        } else if (st.st_uid != pw->pw_uid) {
            file.why = "この児童生徒のファイルではありません（持ち主: " + Owner(st.st_uid) + "）";
        } else {
            file.theirs = true;
        }
        files.push_back(std::move(file));
    }
    closedir(dir);
    // readdir gives no useful order; sorting by path keeps the list stable between a preview and
    // the deletion.
    std::sort(files.begin(), files.end(), [](const PupilFile& a, const PupilFile& b) { return a.path < b.path; });
    return files;
}

bool HasOwnLogin(const std::vector<school::Pupil>& roster, const school::Pupil& pupil) {
    if (pupil.login.empty()) return false;
    // The roster must contain the pupil, who is one of those counted. A login held by two pupils
    // counts 2 and is shared; a pupil absent from the roster counts 0 and is treated the same way.
    return std::count_if(roster.begin(), roster.end(), [&](const school::Pupil& p) { return p.login == pupil.login; }) == 1;
}

std::vector<PupilFile> FilesToDelete(const std::string& schoolFolder, const std::vector<school::Pupil>& roster,
                                     const school::Pupil& pupil) {
    if (!HasOwnLogin(roster, pupil)) return {};
    return PupilHistoryFiles(SchoolHistoryFolder(schoolFolder), pupil.login);
}

LeavingResult PupilLeaves(const std::string& schoolFolder, int year, const std::vector<school::Pupil>& roster,
                          const school::Pupil& pupil) {
    LeavingResult result;
    if (!HasOwnLogin(roster, pupil)) {
        std::string bytes;
        // The bytes read here go on to AddDeletedPupil. If the existing file cannot be read,
        // nothing is added and the reason is already in `why`.
        if (!school::ReadDeletedPupils(schoolFolder, &result.why, &bytes)) return result;
        const school::DeletedPupil deleted{year, pupil.grade, pupil.classText, pupil.number, pupil.name, pupil.login};
        result.ok = result.recorded = school::AddDeletedPupil(schoolFolder, deleted, bytes, &result.why);
        return result;
    }
    for (const PupilFile& file : FilesToDelete(schoolFolder, roster, pupil)) {
        // One file that is not the pupil's makes the whole result not ok, yet the remaining files
        // are still deleted.
        if (!file.theirs) {
            result.refused.push_back({file.path, file.why});
            continue;
        }
        // The file last: a journal left without its file would be taken for another's.
        bool gone = true;
        for (const char* beside : kBeside) {
            const std::string path = file.path + beside;
            struct stat st {};
            // A side file that is not there is the normal case and no failure.
            if (lstat(path.c_str(), &st) != 0) continue;
            if (unlink(path.c_str()) != 0) {
                result.refused.push_back({path, DeleteFailure(errno)});
                // The loop goes on to the other side files, but the history file itself will now
                // be kept.
                gone = false;
            }
        }
        if (gone && unlink(file.path.c_str()) != 0) {
            result.refused.push_back({file.path, DeleteFailure(errno)});
            gone = false;
        }
        if (gone) result.deleted.push_back(file.path);
    }
    // With no files at all nothing is refused, so the result is ok with an empty `deleted`.
    result.ok = result.refused.empty();
    if (!result.ok) result.why = "消せなかったファイルがあります";
    return result;
}

int RunPupilLeft(const std::string& which, const std::string& schoolFolder, int year) {
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "kotopen-kiroku: %s\n", why.c_str());
        return 2;
    };
    // "5,2,14" is cut at positions 1 and 3 into "5", "2" and "14". An empty field stays as an
    // empty part, so "5,2," still has three parts and then fails to match a pupil.
    const std::vector<std::string> parts = [&] {
        std::vector<std::string> out;
        size_t start = 0;
        for (;;) {
            const size_t comma = which.find(',', start);
            out.push_back(school::Trim(std::string_view(which).substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            if (comma == std::string::npos) return out;
            start = comma + 1;
        }
    }();
    if (parts.size() != 3) return fail("--pupil-left には 学年,組,番号 を書きます（例: 5,2,14）");
    if (year == 0) year = school::SchoolYearOf(std::time(nullptr));
    const std::string rosterPath = schoolFolder + "/" + school::RosterFileName(year);
    const school::FileRead read = school::ReadSmallFile(rosterPath, 16 << 20);
    if (read.status != school::FileRead::Status::Read)
        return fail(rosterPath + ": " + (read.status == school::FileRead::Status::Missing ? "ありません" : read.why));
    std::string why;
    const auto roster = school::ReadClassListFile(read.bytes, &why);
    if (!roster) return fail(rosterPath + ": " + why);
    const int grade = school::GradeNumber(parts[0]);
    const std::string classKey = school::ClassKey(parts[1]);
    // The number is compared as text with the roster's decimal form: "14" finds 14, "014" finds
    // nobody, and text that is no number needs no error handling of its own.
    const std::string number = school::NarrowAscii(parts[2]);
    const auto found = std::find_if(roster->pupils.begin(), roster->pupils.end(), [&](const school::Pupil& p) {
        return p.grade == grade && school::ClassKey(p.classText) == classKey && std::to_string(p.number) == number;
    });
    if (found == roster->pupils.end()) return fail(rosterPath + " に " + which + " の児童生徒がいません");
    const LeavingResult result = PupilLeaves(schoolFolder, year, roster->pupils, *found);
    // Printed before the status is decided, because a result that is not ok may still have deleted
    // some files.
    for (const std::string& file : result.deleted) std::printf("消しました: %s\n", file.c_str());
    for (const auto& [file, reason] : result.refused) std::fprintf(stderr, "kotopen-kiroku: 消しませんでした: %s: %s\n", file.c_str(), reason.c_str());
    if (result.recorded)
        std::printf("%s を %s/%s に書きました（共有のログインの記録から、この児童生徒の分を除きます）\n",
                    found->name.c_str(), schoolFolder.c_str(), std::string(school::kDeletedFileName).c_str());
    if (result.ok && result.deleted.empty() && !result.recorded) std::printf("%s の記録のファイルはありません\n", found->name.c_str());
    if (!result.ok) return fail(result.why);
    return 0;
}

}  // namespace kotopen::kiroku
