// SPDX-License-Identifier: GPL-3.0-or-later
// The export as a spreadsheet reads it: LibreOffice Calc opens the CSV (UTF-8, formulas
// evaluated, special numbers such as times detected, as a spreadsheet set up to read
// everything it can) and saves it as a flat OpenDocument file, whose cells say what
// became of each field.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kiroku/atomic_file.h"
#include "kiroku/csv_export.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

bool HasProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

LessonRow Row(int offsetMinutes, const std::string& host, const std::string& name, const std::string& unit) {
    LessonRow r;
    r.endedUtc = 1'797'000'000;
    r.utcOffsetMinutes = offsetMinutes;
    r.host = host;
    r.name = name;
    r.unit = unit;
    r.result = 42;
    return r;
}

TEST(ExportInASpreadsheet, NoFieldRunsAsAFormulaAndTheOffsetStaysText) {
    if (!HasProgram("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const std::string folder = MakeTempFolder("kotopen-calc");
    const std::vector<LessonRow> rows = {
        Row(540, "seat-01", "=1+2", "=HYPERLINK(\"http://example.invalid\",\"点\")"),
        Row(-300, "@SUM(1)", "+cmd", "点"),
        Row(0, "-2+3", "はなこ", "秒"),
    };
    std::string why;
    ASSERT_TRUE(kiroku::WriteFileAtomically(folder + "/lessons.csv", kiroku::LessonsCsv(rows), &why)) << why;
    // The CSV filter's options: comma, double quote, UTF-8, from line 1, standard cells,
    // Japanese, quoted fields not forced to text, special numbers detected.
    const std::string command = "cd " + folder + " && HOME=" + folder + " timeout 120 soffice --headless --norestore" +
                                " -env:UserInstallation=file://" + folder + "/profile" +
                                " --infilter=CSV:44,34,76,1,,1041,false,true --convert-to fods --outdir " + folder +
                                " lessons.csv >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(folder + "/lessons.fods");
    std::ostringstream sheet;
    sheet << in.rdbuf();
    const std::string cells = sheet.str();
    ASSERT_NE(cells.find("seat-01"), std::string::npos) << "no sheet made";
    EXPECT_EQ(cells.find("table:formula="), std::string::npos) << "a field became a formula";
    EXPECT_EQ(cells.find("office:value-type=\"time\""), std::string::npos) << "a field became a time";
    for (const char* offset : {"UTC+09:00", "UTC-05:00", "UTC+00:00"})
        EXPECT_NE(cells.find(std::string("<text:p>") + offset + "</text:p>"), std::string::npos) << offset;
}

}  // namespace
}  // namespace kotopen::test
