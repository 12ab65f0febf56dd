// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a program as a user runs it from a terminal: its exit status and what it prints.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_home.h"

extern char** environ;

namespace kotopen::test {

// What RunProgram catches a program's output in: folders of this name under $TMPDIR.
inline constexpr const char* kRunFolderStem = "kotopen-program-run";

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` with the arguments and the environment changes (a value "" unsets the
// name), nothing on its standard input; status 124 when it has not ended within a minute,
// so that a run that hangs fails instead.
inline Ran RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env = {}) {
    const std::string folder = MakeTempFolder(kRunFolderStem);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (env.count(entry.substr(0, entry.find('='))) == 0) environment.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = {"/usr/bin/timeout", "60", program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (folder + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Ran ran;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    ran.out = ReadFile(folder + "/out");
    ran.err = ReadFile(folder + "/err");
    return ran;
}

}  // namespace kotopen::test
