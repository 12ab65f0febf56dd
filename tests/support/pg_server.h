// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real PostgreSQL server of Debian's package for a test, in a temporary folder: made by
// initdb as an unprivileged user (the postgres account when the tests run as root), with
// its Unix socket in that folder and no TCP port, stopped and removed at the end. Where
// the package's programs are missing, Start says so and the test skips.

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_home.h"

namespace kotopen::test {

class PgServer {
public:
    PgServer() = default;
    ~PgServer() {
        Stop();
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Where Debian's PostgreSQL 15 keeps its server programs (KOTOPEN_PG_BIN overrides).
    static std::string Programs() {
        const char* bin = std::getenv("KOTOPEN_PG_BIN");
        return bin != nullptr && *bin != '\0' ? bin : "/usr/lib/postgresql/15/bin";
    }
    // Empty when a server can be made here, else why not (the test is then skipped).
    static std::string Missing() {
        for (const char* tool : {"initdb", "pg_ctl", "postgres"})
            if (access((Programs() + "/" + tool).c_str(), X_OK) != 0)
                return "PostgreSQL's " + std::string(tool) + " is not in " + Programs() +
                       " (Debian package postgresql-15): the server tests are skipped";
        if (geteuid() == 0 && getpwnam("postgres") == nullptr)
            return "running as root and there is no postgres account to run the server as";
        return {};
    }

    // Makes and starts the server; false with the reason (see Missing() for a skip).
    bool Start(std::string* whyNot) {
        if (m_folder.empty()) {
            m_folder = MakeTempFolder("kotopen-pg");
            if (geteuid() == 0) {
                const passwd* pg = getpwnam("postgres");
                m_uid = pg->pw_uid;
                m_gid = pg->pw_gid;
                if (chown(m_folder.c_str(), m_uid, m_gid) != 0) return Fail("chown", whyNot);
            }
            if (!RunAsServer({Programs() + "/initdb", "-D", Data(), "-A", "trust", "-U", "postgres", "-E", "UTF8",
                              "--locale=C.UTF-8", "--no-sync"}))
                return Fail("initdb", whyNot);
        }
        if (!RunAsServer({Programs() + "/pg_ctl", "-D", Data(), "-l", m_folder + "/server.log", "-w", "-t", "60", "-o",
                          "-k " + m_folder + " -c listen_addresses='' -c fsync=off -c max_connections=60", "start"}))
            return Fail("pg_ctl start", whyNot);
        m_running = true;
        return true;
    }

    // Stops the server, its connections cut at once (as a machine shut down would).
    void Stop() {
        if (!m_running) return;
        RunAsServer({Programs() + "/pg_ctl", "-D", Data(), "-m", "fast", "-w", "stop"});
        m_running = false;
    }

    // A connection string for `user` to `database` over the folder's socket.
    std::string Service(const std::string& user, const std::string& database = "kotopen") const {
        return "host=" + m_folder + " port=5432 user=" + user + " dbname=" + database + " connect_timeout=10";
    }
    const std::string& Folder() const { return m_folder; }

    // Runs SQL as the server's superuser (for setting a test up, never for a check of
    // what a role may do); false with the server's reason.
    bool AsSuperuser(const std::string& sql, std::string* whyNot, const std::string& database = "kotopen") const {
        return RunSql(Service("postgres", database), sql, whyNot);
    }
    static bool RunSql(const std::string& service, const std::string& sql, std::string* whyNot) {
        PGconn* c = PQconnectdb(service.c_str());
        bool ok = PQstatus(c) == CONNECTION_OK;
        if (ok) {
            PGresult* r = PQexec(c, sql.c_str());
            ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
            if (!ok && whyNot != nullptr) *whyNot = PQresultErrorMessage(r);
            PQclear(r);
        } else if (whyNot != nullptr) {
            *whyNot = PQerrorMessage(c);
        }
        PQfinish(c);
        return ok;
    }

    // The district's database and its owner role (who may create the schools' roles), as
    // a board's administrator would make them.
    bool MakeDistrictDatabase(std::string* whyNot) {
        return AsSuperuser("CREATE ROLE kotopen_owner LOGIN CREATEROLE", whyNot, "postgres") &&
               AsSuperuser("CREATE DATABASE kotopen OWNER kotopen_owner", whyNot, "postgres");
    }

private:
    std::string Data() const { return m_folder + "/data"; }

    bool Fail(const std::string& step, std::string* whyNot) const {
        if (whyNot != nullptr) *whyNot = step + " failed; see " + m_folder + "/server.log and " + m_folder + "/tool.log";
        return false;
    }

    // Runs a server program as the server's account, its output into a log file (a pipe
    // left open on pg_ctl's output would keep the caller waiting).
    bool RunAsServer(const std::vector<std::string>& args) const {
        const pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            const int log = open((m_folder + "/tool.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (log >= 0) {
                dup2(log, STDOUT_FILENO);
                dup2(log, STDERR_FILENO);
            }
            const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (null >= 0) dup2(null, STDIN_FILENO);
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(m_gid) != 0 || setuid(m_uid) != 0)) _exit(126);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string m_folder;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_running = false;
};

}  // namespace kotopen::test
