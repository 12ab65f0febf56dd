// SPDX-License-Identifier: GPL-3.0-or-later
#include "school/school_setup.h"

#include <sys/stat.h>

#include "school/file_io.h"
#include "school/school_location.h"
#include "school/text_values.h"

namespace kotopen::school {
namespace {

std::string Line(const std::string& path, int line, const std::string& reason) {
    return path + (line > 0 ? std::string(":") + std::to_string(line) : std::string()) + ": " + reason;
}

// A missing file is normal and gives nullopt without a complaint; one that cannot be read or
// parsed gives nullopt with one. A file that parses is used even when some of its lines are bad,
// and each bad line is reported with its number.
std::optional<SettingsFile> ReadSettings(const std::string& path, std::vector<std::string>& complaints) {
    const FileRead read = ReadSmallFile(path);
    if (read.status == FileRead::Status::Missing) return std::nullopt;
    if (read.status != FileRead::Status::Read) {
        complaints.push_back(Line(path, 0, read.why + "（組み込みの設定を使います）"));
        return std::nullopt;
    }
    std::string why;
    std::optional<SettingsFile> file = SettingsFile::Parse(read.bytes, &why);
    if (!file) {
        complaints.push_back(Line(path, 0, why + "（組み込みの設定を使います）"));
        return std::nullopt;
    }
    for (const SettingsProblem& problem : file->Problems()) complaints.push_back(Line(path, problem.line, problem.reason));
    return file;
}

}  // namespace

PupilClass ClassOf(const Pupil& pupil) { return {pupil.grade, ClassKey(pupil.classText)}; }

// The constructor copies the values it takes from the two files, so the result does not depend on
// this setup staying alive.
Settings SchoolSetup::SettingsFor(const PupilClass& pupil) const {
    return Settings(machine ? &*machine : nullptr, school ? &*school : nullptr, pupil);
}

// The pointer leads into `names` and is valid only while that list is neither changed nor
// destroyed. An empty login finds nobody, as it would otherwise match pupils listed without one.
const Pupil* SchoolSetup::PupilOfLogin(const std::string& login) const {
    if (!names || login.empty()) return nullptr;
    const Pupil* found = nullptr;
    for (const Pupil& pupil : names->pupils) {
        if (pupil.login != login) continue;
        if (found != nullptr) return nullptr;  // shared by a class
        found = &pupil;
    }
    return found;
}

std::optional<PupilClass> SchoolSetup::ClassOfLogin(const std::string& login) const {
    if (!names || login.empty()) return std::nullopt;
    for (const Pupil& pupil : names->pupils) {
        if (pupil.login == login) return ClassOf(pupil);  // the reader keeps a login in one class
    }
    return std::nullopt;
}

std::string NamedSchoolFolder() {
    std::vector<std::string> ignored;  // the settings' reading tells its own complaints
    const std::optional<SettingsFile> machine = ReadSettings(MachineSettingsPath(), ignored);
    // No school file is passed, because only the machine's file may name the folder.
    return SchoolFolder(machine ? Settings(&*machine, nullptr, {}).Text("school-folder") : std::string());
}

SchoolSetup ReadSchoolSetup() {
    SchoolSetup setup;
    setup.machine = ReadSettings(MachineSettingsPath(), setup.complaints);
    // The school's own file is not read yet, so these are the machine's values over the defaults;
    // the folder has to be known before anything in it can be opened.
    setup.schoolFolder = SchoolFolder(setup.machine ? setup.SettingsFor().Text("school-folder") : std::string());
    if (setup.schoolFolder.empty()) return setup;
    struct stat st {};
    // stat follows links, so a link to a folder is accepted.
    setup.schoolReachable = stat(setup.schoolFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!setup.schoolReachable) {
        setup.complaints.push_back(setup.schoolFolder + ": 学校のフォルダがありません（組み込みの設定を使います）");
        return setup;
    }
    setup.school = ReadSettings(setup.schoolFolder + "/" + kSettingsFileName, setup.complaints);
    const std::string namesPath = setup.schoolFolder + "/" + std::string(kNamesFileName);
    // The class list may have 4 MiB (4 << 20), four times the usual limit of ReadSmallFile.
    const FileRead read = ReadSmallFile(namesPath, 4 << 20);
    // A missing names.csv falls through both branches: `names` stays empty and nothing is
    // complained about.
    if (read.status == FileRead::Status::Unusable || read.status == FileRead::Status::NotRegular) {
        setup.complaints.push_back(Line(namesPath, 0, read.why + "（名簿なしで進めます）"));
    } else if (read.status == FileRead::Status::Read) {
        std::string why;
        setup.names = ReadClassListFile(read.bytes, &why);
        if (!setup.names) {
            setup.complaints.push_back(Line(namesPath, 0, why + "（名簿なしで進めます）"));
        } else {
            for (const ClassListProblem& problem : setup.names->problems) {
                setup.complaints.push_back(Line(namesPath, problem.line, problem.reason));
            }
        }
    }
    return setup;
}

void SchoolSetupLoad::Start(std::chrono::milliseconds limit) {
    m_limit = limit;
    // The time counts from here and not from Take(): with a limit of 2 s and Take() called 1.5 s
    // later, at most 0.5 s of waiting is left.
    m_deadline = BackgroundWork<SchoolSetup>::Clock::now() + limit;
    m_work.Start(&ReadSchoolSetup);
}

SchoolSetup SchoolSetupLoad::Take() {
    // Without a Start() the files are read on the caller's own thread, with no time limit.
    if (!m_work.Started()) return ReadSchoolSetup();
    if (std::optional<SchoolSetup> setup = m_work.TakeBy(m_deadline)) return std::move(*setup);
    // With no files and no names in it, SettingsFor() gives the built-in defaults and the login
    // lookups find nobody.
    SchoolSetup defaults;
    defaults.complaints.push_back(std::string("設定と学校のフォルダが ") + std::to_string(m_limit.count()) +
                                  " ミリ秒のうちに読めませんでした（組み込みの設定を使います）");
    return defaults;
}

}  // namespace kotopen::school
