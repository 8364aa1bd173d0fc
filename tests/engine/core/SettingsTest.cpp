// Settings files: the shipped file, overrides, and how mistakes in a file are reported.
#include "engine/core/Settings.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Loads small JSON files from a temporary folder and checks the values, the list of problems and
// the log lines that result. Most tests lay an override over this complete base file, so a value
// that was wrongly applied or lost shows up against a known one. Two kinds of mistake are kept
// apart: a bad entry is reported and skipped while its neighbours still apply and loading
// succeeds, whereas a file that cannot be read or parsed is ignored whole and loading returns
// false, with the base values still in force. Each load starts afresh, so one settings object can
// be loaded repeatedly.
const char* const kBase = R"({
  "ads_sdk_key": "base-key",
  "ads_rewarded_unit": "0011223344556677",
  "ads_interstitial_unit": "8899aabbccddeeff",
  "ads_sim_load_delay": 1.5,
  "ads_sim_fill_rate": 0.9,
  "ads_sim_video_seconds": 5,
  "store_review_url": "",
  "store_page_url": "https://store.example/app",
  "font_path": "",
  "font_bold_path": "",
  "window_width": 540,
  "window_height": 960,
  "physics_debug_draw": false
})";

class SettingsTest : public ::testing::Test {
protected:
    // The folder carries the test's name, so tests that run side by side in separate processes do
    // not share files. It is cleared first because an interrupted run may have left one behind.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pa-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        base = write("settings.json", kBase);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces a file of the same name, which the loops below rely on. Binary mode keeps line ends
    // as written, so the expected line and column numbers hold on every platform. The stream is a
    // temporary that closes at the end of the statement, so the text is on disk before the caller
    // loads it. Folders within the name must already exist.
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    fs::path dir;
    fs::path base;
    Settings settings;
};

} // namespace

TEST_F(SettingsTest, ShippedFileIsCompleteAndWellFormed) {
    // Capturing starts before the load so that whatever loading writes is searched for the key at
    // the end.
    LogCapture log;
    const fs::path shipped = fs::path(PA_ASSETS_DIR) / "settings.json";
    ASSERT_TRUE(settings.load(shipped));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(settings.problems().empty()) << settings.problems().front();

    const std::string& key = settings.get_string("ads_sdk_key");
    // regex_match must cover the whole string, so a longer or padded key fails too. The message
    // names the key's entry and not its value, to keep the value out of the test output.
    EXPECT_TRUE(std::regex_match(key, std::regex("[A-Za-z0-9_-]{86}"))) << "ads_sdk_key has the wrong shape";
    for (const char* unit : {"ads_rewarded_unit", "ads_interstitial_unit"})
        EXPECT_TRUE(std::regex_match(settings.get_string(unit), std::regex("[0-9a-f]{16}"))) << unit;
    EXPECT_EQ(settings.get_string("store_page_url").rfind("https://", 0), 0u);
    EXPECT_GT(settings.get_int("window_width"), 0);
    EXPECT_GT(settings.get_int("window_height"), settings.get_int("window_width")) << "the game is portrait";

    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find(key), std::string::npos) << "the SDK key reached the log: " << line.text;
}

TEST_F(SettingsTest, OverrideChangesOnlyTheKeysItNames) {
    // Names two keys of the base file; the checks below read both of these and two that must keep
    // their base values.
    auto override_file = write("local.json", R"({"window_width": 720, "store_review_url": "http://127.0.0.1:1/r"})");
    ASSERT_TRUE(settings.load(base, override_file));
    EXPECT_TRUE(settings.problems().empty());
    EXPECT_EQ(settings.get_int("window_width"), 720);
    EXPECT_EQ(settings.get_string("store_review_url"), "http://127.0.0.1:1/r");
    EXPECT_EQ(settings.get_int("window_height"), 960);
    EXPECT_EQ(settings.get_string("ads_rewarded_unit"), "0011223344556677");
}

TEST_F(SettingsTest, BadEntriesAreReportedAndKeepTheBaseValue) {
    // The message is looked for as a part of the log line, so a case may give just its beginning,
    // as the one for -5 does.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"window_widht": 720})", "unknown key 'window_widht'"},
        {R"({"window_width": "720"})", "'window_width' must be an integer"},
        {R"({"window_width": 720.5})", "'window_width' must be an integer"},
        {R"({"window_width": true})", "'window_width' must be an integer"},
        {R"({"window_width": 0})", "'window_width' must be an integer from 1 to 2147483647"},
        {R"({"window_width": 99999999999})", "'window_width' must be an integer from 1 to 2147483647"},
        {R"({"window_width": -5})", "'window_width' must be an integer from 1"},
        {R"({"store_page_url": 5})", "'store_page_url' must be a string"},
        {R"({"ads_sdk_key": null})", "'ads_sdk_key' must be a string"},
        // A double cannot hold these: reported with the line, and the rest of the file goes on.
        {R"({"ads_sim_fill_rate": 1e309})", "'ads_sim_fill_rate' at line 1: the number 1e309 is too large"},
        {"{\n\"window_width\": -1e400}", "'window_width' at line 2: the number -1e400 is too large"},
        {R"({"no_such_key": 1e309})", "'no_such_key' at line 1: the number 1e309 is too large"},
    };
    // All cases share one settings object and one file name. A count of exactly one problem in
    // each round therefore also shows that a load clears the problems of the load before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto override_file = write("local.json", c.text);
        LogCapture log;
        EXPECT_TRUE(settings.load(base, override_file)); // the file itself was usable
        // A report names the file first, then the entry, so it is clear whether the base or the
        // override is at fault.
        EXPECT_TRUE(log.contains(LogLevel::Error, "settings: " + override_file.string() + ": " + c.message));
        ASSERT_EQ(settings.problems().size(), 1u);
        // These three keys are the known ones that most cases try to change; whichever was bad,
        // the base value must still be there.
        EXPECT_EQ(settings.get_int("window_width"), 540);
        EXPECT_EQ(settings.get_string("store_page_url"), "https://store.example/app");
        EXPECT_EQ(settings.get_string("ads_sdk_key"), "base-key");
    }
}

TEST_F(SettingsTest, GoodKeysNextToABadOneStillApply) {
    auto override_file = write("local.json", R"({"window_width": "wide", "window_height": 1280, "nope": 1})");
    ASSERT_TRUE(settings.load(base, override_file));
    // The wrong type and the unknown key count as one problem each. The good height between them
    // is applied all the same.
    EXPECT_EQ(settings.problems().size(), 2u);
    EXPECT_EQ(settings.get_int("window_width"), 540);
    EXPECT_EQ(settings.get_int("window_height"), 1280);
}

TEST_F(SettingsTest, NumberTooLargeInTheBaseFileKeepsTheOtherKeys) {
    std::string text = kBase;
    text.replace(text.find("0.9"), 3, "1e309");
    auto big = write("big.json", text);
    LogCapture log;
    EXPECT_TRUE(settings.load(big));
    ASSERT_EQ(settings.problems().size(), 1u) << "reported once, not again as a missing key";
    EXPECT_TRUE(log.contains(LogLevel::Error, "'ads_sim_fill_rate' at line 6: the number 1e309 is too large"));
    EXPECT_EQ(settings.get_int("window_width"), 540);
    EXPECT_EQ(settings.get_string("ads_sdk_key"), "base-key");
}

TEST_F(SettingsTest, FilesThatAreNotSmallRegularFilesAreRefused) {
    // Each of these once hung, grew without end or was read for gigabytes.
    fs::create_directories(dir / "folder");
    // This is valid JSON with a known key. The padding alone equals the size cap, so the bytes
    // around it push the file over, and size is the sole reason to refuse it.
    write("huge.json", "{\"window_width\": 720," + std::string(file_size_cap(FileKind::Settings), ' ') + "}");
    struct Case {
        fs::path file;
        const char* why;
    } cases[] = {
        {"/dev/zero", "is a device, not a file"},
        {dir / "folder", "is a folder, not a file"},
        {dir / "huge.json", "larger than the 1 MiB allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        LogCapture log;
        // The result speaks for both files: it is false although the base was loaded and is in
        // use, so a caller must not read false as "no settings".
        EXPECT_FALSE(settings.load(base, c.file));
        EXPECT_TRUE(log.contains(LogLevel::Error, "settings: " + c.file.string() + ": "));
        EXPECT_TRUE(log.contains(LogLevel::Error, c.why));
        EXPECT_EQ(settings.get_int("window_width"), 540) << "the base file still applies";
    }
}

TEST_F(SettingsTest, BrokenJsonIsIgnoredWholeWithItsLineAndColumn) {
    // The expected text starts right after the path, as line and column counted from 1. In the
    // first case two spaces, the quoted name of 14 characters, a colon and a space fill columns 1
    // to 18, so the stray comma is at 2:19. For the unfinished "tru" the position is that of the
    // brace that breaks the word, 2:21. The array is valid JSON, so it is reported without a
    // position.
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"{\n  \"window_width\": ,\n}", ":2:19: not valid JSON"},
        {"", ":1:1: not valid JSON"},
        {"{\"window_width\": 720,\n\"window_height\": tru}", ":2:21: not valid JSON"},
        {"{\"window_width\": 720}\n\n  x", ":3:3: not valid JSON"},
        {"[1, 2]", ": the file must hold one JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto override_file = write("local.json", c.text);
        LogCapture log;
        EXPECT_FALSE(settings.load(base, override_file));
        EXPECT_TRUE(log.contains(LogLevel::Error, "settings: " + override_file.string() + c.where))
            << (log.lines().empty() ? "" : log.lines().front().text);
        // In two of the cases a good width of 720 comes before the error. Still reading 540 shows
        // that nothing is applied until the whole file has parsed.
        EXPECT_EQ(settings.get_int("window_width"), 540) << "part of a broken file was applied";
    }
}

TEST_F(SettingsTest, ParseErrorsNeverQuoteTheSecret) {
    // The parser likes to quote what it read last: here, the unfinished key itself.
    for (const char* text : {"{\"ads_sdk_key\": \"TOPSECRET-abc123\n}", "{\"ads_sdk_key\": \"TOPSECRET-abc123\x01\"}"}) {
        SCOPED_TRACE(text);
        auto override_file = write("local.json", text);
        LogCapture log;
        EXPECT_FALSE(settings.load(base, override_file));
        // Exactly one error, so there is no second report in which the key might appear.
        ASSERT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.contains(LogLevel::Error, "invalid string")) << "the reason itself is kept";
        // Lines of every level are searched, not just the error.
        for (const auto& line : log.lines())
            EXPECT_EQ(line.text.find("TOPSECRET"), std::string::npos) << line.text;
    }
}

TEST_F(SettingsTest, MissingFilesAndMissingKeys) {
    {
        LogCapture log;
        EXPECT_FALSE(settings.load(dir / "absent.json"));
        EXPECT_TRUE(log.contains(LogLevel::Error, "absent.json: does not exist; the file is ignored"));
        // Nothing has been loaded successfully yet, so the getter falls back to zero. It neither
        // throws nor signals that the value is missing.
        EXPECT_EQ(settings.get_int("window_width"), 0);
    }
    {
        LogCapture log;
        EXPECT_FALSE(settings.load(base, dir / "absent.json"));
        EXPECT_EQ(settings.get_int("window_width"), 540) << "the base file still applies";
    }
    {
        auto partial = write("partial.json", R"({"window_width": 800})");
        LogCapture log;
        EXPECT_TRUE(settings.load(partial));
        // A missing key is a warning and loading still succeeds, unlike a missing file.
        EXPECT_TRUE(log.contains(LogLevel::Warning, "partial.json: missing key 'window_height'"));
        // The load before this one set the height to 960. Zero here shows that values of an
        // earlier load do not linger under a partial file.
        EXPECT_EQ(settings.get_int("window_height"), 0);
        EXPECT_EQ(settings.get_string("store_page_url"), "");
    }
}

TEST_F(SettingsTest, CheckFileReportsWithoutApplying) {
    auto bad = write("bad.json", R"({"window_width": "x", "colour": 1})");
    ASSERT_TRUE(settings.load(base));
    // The flag says whether the file has to be complete. With false, as for an override, absent
    // keys are no problem, and just the wrong type and the unknown key are left.
    auto problems = Settings::check_file(bad, false);
    EXPECT_EQ(problems.size(), 2u);
    // check_file is static and works without a settings object, so the values loaded above cannot
    // change.
    EXPECT_EQ(settings.get_int("window_width"), 540);
    EXPECT_TRUE(Settings::check_file(base, true).empty());
    // The two bad entries plus each schema key the file lacks. The width is present, though wrong,
    // so it is not counted again as missing; with the 13 keys of the base file that makes 2 + 13 -
    // 1 = 14.
    EXPECT_EQ(Settings::check_file(bad, true).size(), 2u + Settings::schema().size() - 1);
}

TEST_F(SettingsTest, ConfiguredFontWinsThenTheSystemFont) {
    // The content is not a font on purpose: choosing a file depends on its existence, not on
    // whether it can be read as a font.
    write("Mine.ttf", "not really a font");
    fs::create_directories(dir / "fonts");
    write("fonts/MineBold.ttf", "not really a font");
    auto override_file = write("local.json", R"({"font_path": "Mine.ttf", "font_bold_path": "fonts/MineBold.ttf"})");
    ASSERT_TRUE(settings.load(base, override_file));
    // Relative font paths are resolved against the folder of the settings files and not the
    // working directory.
    EXPECT_EQ(settings.font_file(), dir / "Mine.ttf");
    EXPECT_EQ(settings.font_file(true), dir / "fonts/MineBold.ttf");

    settings.set_string("font_path", (dir / "Mine.ttf").string());
    EXPECT_EQ(settings.font_file(), dir / "Mine.ttf") << "absolute paths stay as they are";

    // The rest depends on fonts of the machine. GTEST_SKIP leaves the test here, after the checks
    // that need none.
    if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // Names a file that does not exist, so the choice falls through to the system font with a
    // warning that names the setting.
    settings.set_string("font_path", "Gone.ttf");
    settings.set_string("font_bold_path", "");
    LogCapture log;
    EXPECT_EQ(settings.font_file().filename(), "DejaVuSans.ttf");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "font_path"));
    EXPECT_EQ(settings.font_file(true).filename(), "DejaVuSans-Bold.ttf");
}

TEST(SettingsSchemaTest, KeysAreUniqueAndDescribed) {
    std::set<std::string_view> keys;
    for (const auto& info : Settings::schema()) {
        // insert reports false when the key is already in the set, which is how a duplicate is
        // found.
        EXPECT_TRUE(keys.insert(info.key).second) << info.key;
        EXPECT_FALSE(info.description.empty()) << info.key;
    }
    ASSERT_NE(Settings::info("ads_sdk_key"), nullptr);
    EXPECT_TRUE(Settings::info("ads_sdk_key")->secret);
    // An unknown key gives a null pointer, so callers have to check before they read a field.
    EXPECT_EQ(Settings::info("no_such_key"), nullptr);
}
