// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/school_folder_setup.h"

#include <acl/libacl.h>
#include <dirent.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "school/file_io.h"

namespace kotopen::kiroku {
namespace {

// Makes or repairs a school folder's tree, giving each part its group, mode and ACLs. Groups are
// looked up and membership checked first, then the main folder, history/, words/, the settings
// file and the lists already there are handled in turn. Any step that fails throws a Refusal,
// which ends the run and becomes a message and exit code at the bottom. Nothing done before that
// is rolled back, but existing folders and settings are accepted, so the command can be run again.
class Refusal {
public:
    explicit Refusal(std::string why) : m_why(std::move(why)) {}
    const std::string& why() const { return m_why; }

private:
    std::string m_why;
};

std::string Reason() { return std::strerror(errno); }

gid_t GroupNamed(const std::string& name) {
    const group* g = getgrnam(name.c_str());
    if (g == nullptr) throw Refusal("グループ「" + name + "」がありません");
    return g->gr_gid;
}

bool CallerIsIn(gid_t gid) {
    // The effective group is asked for separately because getgroups need not include it.
    if (getegid() == gid) return true;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    // A count that changed between the two calls fails this test, and the caller is then taken as
    // not in the group.
    if (count > 0 && getgroups(count, groups.data()) == count) {
        for (const gid_t g : groups)
            if (g == gid) return true;
    }
    return false;
}

// An ACL written as text ("u::rwx,g::r-x,g:teachers:r-x,m::r-x,o::---") set on a folder,
// as its own (ACL_TYPE_ACCESS) or what its new files and folders start from (DEFAULT).
void SetAcl(const std::string& path, const std::string& text, acl_type_t type) {
    acl_t acl = acl_from_text(text.c_str());
    if (acl == nullptr) throw Refusal("ACL「" + text + "」が作れません: " + Reason());
    const int result = acl_set_file(path.c_str(), type, acl);
    // Saved before acl_free, which may overwrite errno.
    const int err = errno;
    acl_free(acl);
    if (result != 0) {
        if (err == ENOTSUP || err == EOPNOTSUPP) {
            throw Refusal(path +
                          " のファイルシステムは ACL を使えません（SMB の共有では、サーバーの共有のアクセス許可で同じように設定します）");
        }
        throw Refusal(path + " に ACL を設定できません: " + std::strerror(err));
    }
}

// The owner stays as it is (uid -1). The group must be changed before the mode: for a caller who
// is not root, chmod silently drops the setgid bit while the folder still belongs to a group they
// are not in.
void Own(const std::string& path, gid_t gid, mode_t mode) {
    if (chown(path.c_str(), static_cast<uid_t>(-1), gid) != 0) throw Refusal(path + " のグループを変えられません: " + Reason());
    if (chmod(path.c_str(), mode) != 0) throw Refusal(path + " のモードを変えられません: " + Reason());
}

void MakeFolder(const std::string& path) {
    struct stat st {};
    // lstat, so a symbolic link is refused even when it leads to a folder.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) throw Refusal(path + " はフォルダではありません");
        if (st.st_uid != geteuid() && geteuid() != 0) throw Refusal(path + " はほかの人のフォルダです");
        return;
    }
    // Closed to others until Own sets the final group and mode.
    if (mkdir(path.c_str(), 0700) != 0) throw Refusal(path + " を作れません: " + Reason());
}

void Say(const std::string& what) { std::printf("%s\n", what.c_str()); }

std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
}

void Prepare(const SchoolFolderSetup& setup) {
    // All that can be refused about the groups is refused here, before anything on disk is
    // changed.
    const gid_t teachers = GroupNamed(setup.teachers);
    const bool pupilGroup = !setup.pupils.empty();
    const gid_t pupils = pupilGroup ? GroupNamed(setup.pupils) : 0;
    // Root may give a folder to any group, others only to one they belong to.
    if (geteuid() != 0 && !CallerIsIn(teachers)) {
        throw Refusal("グループ「" + setup.teachers + "」に入っていないので、フォルダをそのグループのものにできません");
    }
    if (pupilGroup && geteuid() != 0 && !CallerIsIn(pupils)) {
        throw Refusal("グループ「" + setup.pupils + "」に入っていないので、history/ をそのグループのものにできません");
    }
    const std::string& dir = setup.folder;
    const std::string t = setup.teachers;

    MakeFolder(dir);
    // The leading 2 (setgid) makes new files and folders inherit the teachers' group instead of
    // their maker's own.
    Own(dir, teachers, 02775);
    // A default ACL takes the place of the umask: a file created with 0666 here ends as 0664, so
    // teachers can write each other's files even under umask 022.
    SetAcl(dir, "u::rwx,g::rwx,o::r-x", ACL_TYPE_DEFAULT);
    Say(dir + "/: " + Octal(02775) + "、グループ " + t + "（先生が書き、児童生徒は読むだけ）");

    const std::string history = dir + "/history";
    MakeFolder(history);
    // Sticky: a file there is deleted or renamed by its owner alone. Pupils may create
    // files but not list the folder or open another's file; teachers read them all.
    if (pupilGroup) {
        // Own comes before the ACL: on a folder that already has a mask, chmod changes the mask
        // instead of the group's entry, and 01730 would cut the teachers' r-x down to x. The ACL
        // then sets the mask to rwx, so both group entries count in full.
        Own(history, pupils, 01730);
        SetAcl(history, "u::rwx,g::-wx,g:" + t + ":r-x,m::rwx,o::---", ACL_TYPE_ACCESS);
    } else {
        // Without a pupils' group, whoever is not a teacher falls under "others": the final 3 is
        // -wx, to create and enter but not list.
        Own(history, teachers, 01753);
        SetAcl(history, "u::rwx,g::r-x,o::-wx", ACL_TYPE_ACCESS);
    }
    // A pupil's file is made with 0640: it stays the pupil's, readable by the teachers.
    SetAcl(history, "u::rwx,g::---,g:" + t + ":r-x,m::r-x,o::---", ACL_TYPE_DEFAULT);
    Say(history + "/: " + (pupilGroup ? Octal(01730) + "、グループ " + setup.pupils : Octal(01753)) +
        "（sticky。児童生徒は自分のファイルを作るだけ、先生はすべて読む）");

    const std::string words = dir + "/words";
    MakeFolder(words);
    Own(words, teachers, 02775);
    SetAcl(words, "u::rwx,g::rwx,o::r-x", ACL_TYPE_DEFAULT);
    Say(words + "/: " + Octal(02775) + "、グループ " + t + "（先生が書き、児童生徒は読む）");

    const std::string conf = dir + "/kotopen.conf";
    struct stat st {};
    // A settings file already there keeps its contents; only its group and mode are set below.
    if (lstat(conf.c_str(), &st) != 0) {
        std::string why;
        if (!school::WriteFileAtomically(conf, "# Kotopen の学校の設定（見本: /usr/share/doc/kotopen/examples/kotopen.conf）\n",
                                         0664, &why)) {
            throw Refusal(why);
        }
        Say(conf + ": 作りました");
    } else if (!S_ISREG(st.st_mode)) {
        throw Refusal(conf + " はふつうのファイルではありません");
    }
    Own(conf, teachers, 0664);
    Say(conf + ": 0664、グループ " + t);

    // The files already there: the names for every machine, each year's list for the teachers.
    if (DIR* d = opendir(dir.c_str())) {
        // Names are gathered first and the folder closed before any change, so a Refusal thrown by
        // Own cannot leave it open.
        std::vector<std::string> rosters;
        while (const dirent* entry = readdir(d)) {
            const std::string_view name = entry->d_name;
            if (name.starts_with("roster-") && name.ends_with(".csv")) rosters.emplace_back(name);
        }
        closedir(d);
        for (const std::string& name : rosters) {
            const std::string path = dir + "/" + name;
            // Links and folders that happen to match the name are passed over, since chown and
            // chmod would follow a link to its target.
            if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // 0660 takes away the read access for others that the folder's default ACL gives new
            // files.
            Own(path, teachers, 0660);
            Say(path + ": 0660、グループ " + t + "（先生だけ）");
        }
    }
    const std::string names = dir + "/names.csv";
    if (lstat(names.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        Own(names, teachers, 0664);
        Say(names + ": 0664、グループ " + t);
    }
}

}  // namespace

int PrepareSchoolFolder(const SchoolFolderSetup& setup) {
    try {
        // Only a Refusal is turned into exit code 2; other exceptions pass to the caller.
        Prepare(setup);
    } catch (const Refusal& refusal) {
        std::fprintf(stderr, "kotopen-kiroku: 学校のフォルダを用意できません: %s\n", refusal.why().c_str());
        return 2;
    }
    return 0;
}

}  // namespace kotopen::kiroku
