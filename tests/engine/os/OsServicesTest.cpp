// Opening addresses (headless: logged and listed) and the advertising id kept in the data folder.
#include "engine/os/OsServices.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class OsServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pa-os-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        os.set_headless(true);
        os.set_data_dir(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file_text() {
        std::ifstream in(dir / "advertising_id");
        std::string s;
        std::getline(in, s);
        return s;
    }
    void write_file(const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir / "advertising_id", std::ios::binary) << text;
    }

    fs::path dir;
    OsServices os;
};

} // namespace

TEST_F(OsServicesTest, HeadlessOpensOnlyWebAddressesAndListsThem) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.example", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/x", true},
        {"", false},
        {"market://details?id=com.example", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/file", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"example.com", false},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        EXPECT_EQ(os.open_url(c.url), c.opened);
        if (c.opened) {
            expected.push_back(c.url);
            EXPECT_TRUE(log.contains(LogLevel::Info, "open url: " + url_for_log(c.url)));
        } else {
            EXPECT_EQ(log.count(LogLevel::Warning), 1u);
        }
    }
    EXPECT_EQ(os.opened_urls(), expected);
    os.clear_opened_urls();
    EXPECT_TRUE(os.opened_urls().empty());
}

TEST_F(OsServicesTest, OpenedAddressesAreLoggedWithoutCredentialsOrQuery) {
    // The HTTP client's lines already left these out; "open url:" once wrote them whole.
    LogCapture log;
    ASSERT_TRUE(os.open_url("https://user:PASSWORD9@store.example/app?id=1&token=SECRET123#top"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "open url: https://store.example/app"));
    EXPECT_FALSE(os.open_url("https://store.example/\r\nforged?key=SECRET123"));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("SECRET123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("PASSWORD9"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find_first_of("\r\n"), std::string::npos) << line.text;
    }
    EXPECT_EQ(os.opened_urls().front(), "https://user:PASSWORD9@store.example/app?id=1&token=SECRET123#top")
        << "the address itself is opened whole";
}

TEST_F(OsServicesTest, AdvertisingIdIsMadeOnceAndKept) {
    const std::string id = os.advertising_id();
    EXPECT_TRUE(OsServices::is_uuid_v4(id)) << id;
    EXPECT_EQ(file_text(), id);
    EXPECT_EQ(os.advertising_id(), id);

    OsServices next_run;
    next_run.set_data_dir(dir);
    LogCapture log;
    EXPECT_EQ(next_run.advertising_id(), id);
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);

    OsServices other_device;
    other_device.set_data_dir(dir / "elsewhere");
    EXPECT_NE(other_device.advertising_id(), id);
}

TEST_F(OsServicesTest, DamagedIdFileIsReplacedWithAWarning) {
    for (const char* damaged : {"", "garbage", "12345678-1234-1234-1234-123456789abc" /* version 1 */,
                                "1b4e28ba-2fa1-41d2-883f-0016d3cca42", "1b4e28ba-2fa1-41d2-c83f-0016d3cca427",
                                "1b4e28ba_2fa1_41d2_883f_0016d3cca427", "\x01\x02\xff"}) {
        SCOPED_TRACE(damaged);
        write_file(damaged);
        OsServices fresh;
        fresh.set_data_dir(dir);
        LogCapture log;
        const std::string id = fresh.advertising_id();
        EXPECT_TRUE(OsServices::is_uuid_v4(id));
        EXPECT_TRUE(log.contains(LogLevel::Warning, "is damaged"));
        EXPECT_EQ(file_text(), id);
    }
}

TEST_F(OsServicesTest, IdFileThatIsNotASmallFileIsReplacedUnread) {
    // A link to /dev/zero was once read for 2 GB; a huge file or a folder fares no better.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"link to a device", [&] { fs::create_symlink("/dev/zero", dir / "advertising_id"); }, "is a device"},
        {"huge file", [&] { write_file(std::string(1 << 20, '1')); }, "is 1 MiB, larger than the 4 KiB allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        OsServices fresh;
        fresh.set_data_dir(dir);
        LogCapture log;
        const std::string id = fresh.advertising_id();
        EXPECT_TRUE(OsServices::is_uuid_v4(id));
        EXPECT_TRUE(log.contains(LogLevel::Warning, (dir / "advertising_id").string() + " " + c.why)) << c.why;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "advertising_id"))) << "replaced by a plain file";
        EXPECT_EQ(file_text(), id);
    }
}

TEST_F(OsServicesTest, IdFileMayEndWithANewline) {
    write_file("1b4e28ba-2fa1-41d2-883f-0016d3cca427\r\n");
    EXPECT_EQ(os.advertising_id(), "1b4e28ba-2fa1-41d2-883f-0016d3cca427");
}

TEST_F(OsServicesTest, WithoutAUsableDataFolderTheIdLastsTheRun) {
    OsServices nowhere;
    LogCapture log;
    const std::string id = nowhere.advertising_id();
    EXPECT_TRUE(OsServices::is_uuid_v4(id));
    EXPECT_EQ(nowhere.advertising_id(), id);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no data folder"));

    fs::create_directories(dir);
    std::ofstream(dir / "not-a-folder") << "x";
    OsServices blocked;
    blocked.set_data_dir(dir / "not-a-folder");
    log.clear();
    EXPECT_TRUE(OsServices::is_uuid_v4(blocked.advertising_id()));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(OsServicesTest, ChangingTheDataFolderForgetsTheId) {
    const std::string first = os.advertising_id();
    os.set_data_dir(dir / "second");
    EXPECT_NE(os.advertising_id(), first);
    os.set_data_dir(dir);
    EXPECT_EQ(os.advertising_id(), first);
}

TEST(OsUuidTest, MadeIdsHaveTheVersion4Shape) {
    for (int i = 0; i < 200; ++i) {
        auto id = OsServices::make_uuid_v4();
        ASSERT_TRUE(OsServices::is_uuid_v4(id)) << id;
    }
    EXPECT_NE(OsServices::make_uuid_v4(), OsServices::make_uuid_v4());
    EXPECT_FALSE(OsServices::is_uuid_v4("1B4E28BA-2FA1-41D2-883F-0016D3CCA427")) << "we write lower case";
}
