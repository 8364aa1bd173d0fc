/*
 * Writes configuration files to disk, runs the checker on them and compares its exit code and its
 * whole output. Code 0 means a good file, 1 means a file that parses but holds bad values, and 2
 * means a file that cannot be read or is not JSON. Each output line starts with the path, followed
 * by the field or the line and column at fault. Most inputs start from the valid configuration,
 * written out as JSON and then broken, or from short literal texts. The last test calls the
 * reading step directly and looks at its structured result.
 */
#include "game/reward_layer/MG_GameConfig/MG_ConfigFileCheck.h"
#include "game/reward_layer/MG_GameConfig/MG_ConfigReader.h"

#include "ConfigTestData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace VevozuVuzeve::GameConfig {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Testing::MakeValidConfig;

// Each test writes into its own folder under the build tree.
class MG_ConfigFileCheck : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Names of parameterised tests contain slashes, as in
        // "Texts/MG_ConfigFileCheckBadJson.NamesLineAndColumn/EmptyFile". Left in, they would be
        // taken as nested folders.
        for (char& ch : name)
            if (ch == '/')
                ch = '_';
        m_dir = fs::path(PA_BINARY_DIR) / "test_tmp" / "MG_GameConfig" / name;
        // Files left by an earlier run are removed first; the test for a missing file depends on
        // an empty folder.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }

    fs::path Write(const std::string& text) const {
        const fs::path path = m_dir / "MG_Dice_Config.json";
        // Binary mode keeps line ends as written, so the expected columns hold on every platform.
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static int Check(const fs::path& path, std::string& out) {
        std::ostringstream stream;
        const int code = CheckConfigFile(path, stream);
        out = stream.str();
        return code;
    }

    fs::path m_dir;
};

TEST_F(MG_ConfigFileCheck, ValidFileSaysOkOnOneLine) {
    const fs::path path = Write(WriteConfig(MakeValidConfig()).dump(2));
    std::string out;
    EXPECT_EQ(Check(path, out), 0);
    EXPECT_EQ(out,
              path.string() +
                  ": ok (3 cash levels, 6 brick kinds, 2 scratch bands, 10 slot kinds, 12 wheel segments)\n");
}

TEST_F(MG_ConfigFileCheck, ListsReadAndRuleProblemsOnePerLine) {
    json j = WriteConfig(MakeValidConfig());
    // This fault is found while reading, the next one by the rules. The rules still run after a
    // read problem, and read problems are listed first. The weight left at its default adds no
    // line of its own.
    j["MG_Slots_Configs"][3]["weight"] = "6";
    j["MG_Wheel_Configs"].erase(11);
    const fs::path path = Write(j.dump(2));
    std::string out;
    EXPECT_EQ(Check(path, out), 1);
    EXPECT_EQ(out, path.string() + ": MG_Slots_Configs[3].weight: expected an integer\n" + path.string() +
                       ": MG_Wheel_Configs: has 11 entries but the wheel has 12 segments\n");
}

struct BadJsonCase {
    const char* name;
    const char* text;
    const char* place; // ":LINE:COLUMN"
};

void PrintTo(const BadJsonCase& c, std::ostream* os) {
    *os << c.name;
}

class MG_ConfigFileCheckBadJson : public MG_ConfigFileCheck,
                                  public ::testing::WithParamInterface<BadJsonCase> {};

TEST_P(MG_ConfigFileCheckBadJson, NamesLineAndColumn) {
    const fs::path path = Write(GetParam().text);
    std::string out;
    EXPECT_EQ(Check(path, out), 2);
    const std::string prefix = path.string() + GetParam().place + ": not valid JSON: ";
    // Only the start is compared, because the reason after it is the parser's own wording.
    EXPECT_EQ(out.substr(0, prefix.size()), prefix) << out;
    EXPECT_GT(out.size(), prefix.size() + 1) << "the reason is missing: " << out;
    // The first line break must also be the last character, so a reason spanning several lines
    // fails.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line expected: " << out;
}

// Columns count from 1. In MissingValue the comma follows two spaces, "a", a colon and a space,
// which makes column 8. CutShort has 24 characters, and the error is placed one past them, at 25.
INSTANTIATE_TEST_SUITE_P(
    Texts, MG_ConfigFileCheckBadJson,
    ::testing::Values(BadJsonCase{"TrailingComma", "{\n  \"MG_Dice_CashRange\": [0, 100,\n  ]\n}\n", ":3:3"},
                      BadJsonCase{"MissingValue", "{\n  \"a\": ,\n}", ":2:8"},
                      // é is two bytes but one column in the designer's editor.
                      BadJsonCase{"ColumnCountsCharactersNotBytes", "{\n  \"é\": x}", ":2:8"},
                      BadJsonCase{"CutShort", "{\"MG_Dice_CashRange\": [0", ":1:25"},
                      BadJsonCase{"EmptyFile", "", ":1:1"},
                      BadJsonCase{"TextAfterTheObject", "{}\n}", ":2:1"}),
    [](const ::testing::TestParamInfo<BadJsonCase>& info) { return std::string(info.param.name); });

TEST_F(MG_ConfigFileCheck, NumberTooLargeIsABadValueWithItsLine) {
    // 1e400 is correct JSON but beyond the range of a double, so the code is 1 and the message
    // names the field as well as the line.
    const fs::path path = Write("{\n\"MG_Dice_CashRange\": [1e400]}");
    std::string out;
    EXPECT_EQ(Check(path, out), 1) << out;
    EXPECT_NE(out.find(path.string() + ": MG_Dice_CashRange[0]: line 2: the number 1e400 is too large\n"),
              std::string::npos)
        << out;
}

// /dev/zero never reaches an end, so the kind of file has to be checked before reading starts, or
// this test would not return.
TEST_F(MG_ConfigFileCheck, DeviceIsRefusedUnread) {
    std::string out;
    EXPECT_EQ(Check("/dev/zero", out), 2);
    EXPECT_EQ(out, "/dev/zero: is a device, not a file\n");
}

TEST_F(MG_ConfigFileCheck, MissingFileCannotBeRead) {
    const fs::path path = m_dir / "nothing_here.json";
    std::string out;
    EXPECT_EQ(Check(path, out), 2);
    EXPECT_EQ(out, path.string() + ": does not exist\n");
}

TEST_F(MG_ConfigFileCheck, FolderCannotBeRead) {
    std::string out;
    EXPECT_EQ(Check(m_dir, out), 2);
    EXPECT_EQ(out, m_dir.string() + ": is a folder, not a file\n");
}

TEST_F(MG_ConfigFileCheck, ReadConfigFileGivesThePlaceOfBrokenJson) {
    const ConfigFileResult result = ReadConfigFile(Write("{\n\n    \"MG_Dice_CashRange\": [0 100]\n}"));
    EXPECT_EQ(result.status, ConfigFileStatus::NotJson);
    EXPECT_EQ(result.line, 3);
    // The line starts with four spaces, so the token 100 fills columns 29 to 31.
    EXPECT_EQ(result.column, 31); // the last character of the token that broke it, "100"
    EXPECT_NE(result.error.find("unexpected number literal"), std::string::npos) << result.error;
}

} // namespace
} // namespace VevozuVuzeve::GameConfig
