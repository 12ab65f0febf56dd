// SPDX-License-Identifier: GPL-3.0-or-later
// The service a school names: a password written into it, or a server off this machine
// without sslmode=verify-full, is refused before anything is sent.

#include <gtest/gtest.h>

#include "district/pg_connection.h"
#include "tests/district/district_server.h"

namespace kotopen::test {
namespace {

TEST(DistrictService, HostsOnThisMachineAreTheSocketsAndLoopback) {
    struct Case {
        const char* hosts;
        const char* addresses;
        bool local;
    };
    const Case cases[] = {
        {"", "", true},
        {"/run/postgresql", "", true},
        {"localhost", "", true},
        {"127.0.0.1", "", true},
        {"/tmp,localhost", "", true},
        {"db.example.org", "", false},
        {"localhost,db.example.org", "", false},
        {"db.example.org", "127.0.0.1", true},   // libpq connects to the address given
        {"localhost", "192.0.2.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(district::AllHostsLocal(c.hosts, c.addresses), c.local) << c.hosts << " / " << c.addresses;
}

TEST(DistrictService, UnsafeServicesAreRefusedBeforeConnecting) {
    const char* refused[] = {
        "host=db.example.org hostaddr=192.0.2.1 dbname=kotopen",
        "host=db.example.org hostaddr=192.0.2.1 sslmode=require dbname=kotopen",
        "host=db.example.org hostaddr=192.0.2.1 sslmode=verify-ca dbname=kotopen",
        "host=/tmp password=secret dbname=kotopen",
        "postgresql://u:secret@localhost/kotopen",
        "host=/tmp dbname='kotopen",
    };
    for (const char* service : refused) {
        district::PgConnection db;
        district::ConnectFailure failure;
        EXPECT_FALSE(db.Connect(service, &failure, 2)) << service;
        EXPECT_TRUE(failure.refusedHere) << service << ": " << failure.message;
        EXPECT_EQ(failure.message.find("secret"), std::string::npos) << failure.message;
    }
    // The program's own exit status for it: a bad argument.
    const std::string folder = MakeSchoolFolder(1, 10, 1);
    const Ran ran = RunKiroku({"--upload", "host=db.example.org hostaddr=192.0.2.1 sslmode=require", "--from", folder});
    EXPECT_EQ(ran.status, 2) << ran.errors;
    EXPECT_NE(ran.errors.find("sslmode=verify-full"), std::string::npos) << ran.errors;
}

TEST(DistrictService, AServerThatCannotBeReachedIsStatusOne) {
    const std::string folder = MakeSchoolFolder(1, 10, 1);
    const std::string nowhere = MakeTempFolder("kotopen-no-server");
    const Ran ran = RunKiroku({"--upload", "host=" + nowhere + " dbname=kotopen connect_timeout=2", "--from", folder});
    EXPECT_EQ(ran.status, 1) << ran.errors;
    EXPECT_NE(ran.errors.find("サーバーにつなげません"), std::string::npos) << ran.errors;
    EXPECT_NE(ran.errors.find("送った練習 0 回"), std::string::npos) << ran.errors;
}

}  // namespace
}  // namespace kotopen::test
