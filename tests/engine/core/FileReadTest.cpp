// Whole-file reads of outside data: only regular files within the cap are read, and a refusal
// says why.
#include "engine/core/FileRead.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes real files, links, a pipe and folders into a scratch directory and checks which of them
// read_text_file accepts under a byte cap. SetUp makes the directory and TearDown removes it, so a
// test can create entries by fixed names. A refusal must leave the text empty and give an exact
// reason. The remaining tests check the caps for each kind of file and the size wording used in
// such reasons.
class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so different tests do not delete each other's files
        // when run at the same time.
        dir = fs::temp_directory_path() /
              ("pa-fileread-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted run left behind; an old link or pipe would make creating it again
        // fail.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is used. Binary mode keeps line ends as given.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    fs::path dir;
};

TEST_F(FileReadTest, ReadsRegularFilesUpToTheCap) {
    const std::string text = std::string(100, 'x') + "\n\0tail";
    // The cap is inclusive: a file of exactly that many bytes is read.
    FileText exact = read_text_file(write("exact", text), text.size());
    ASSERT_TRUE(exact.ok()) << exact.error;
    EXPECT_EQ(exact.text, text);

    FileText empty = read_text_file(write("empty", ""), 10);
    ASSERT_TRUE(empty.ok()) << empty.error;
    EXPECT_EQ(empty.text, "");

    fs::create_symlink(dir / "exact", dir / "link");
    FileText linked = read_text_file(dir / "link", text.size());
    ASSERT_TRUE(linked.ok()) << "a link to a regular file is read: " << linked.error;
    EXPECT_EQ(linked.text, text);
}

TEST_F(FileReadTest, RefusesWhatIsNotASmallRegularFile) {
    write("big", std::string(2048, 'x'));
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The link itself is harmless to look at, but its target never ends, so the kind must be
    // judged after following the link.
    fs::create_symlink("/dev/zero", dir / "zero-link");

    struct Case {
        const char* name;
        fs::path file;
        std::string error;
    };
    const Case cases[] = {
        {"larger than the cap", dir / "big", "is 2 KiB, larger than the 1 KiB allowed"},
        {"folder", dir / "folder", "is a folder, not a file"},
        {"pipe (opening it would wait for a writer)", dir / "pipe", "is a pipe, not a file"},
        {"device", "/dev/zero", "is a device, not a file"},
        {"link to a device", dir / "zero-link", "is a device, not a file"},
        {"missing", dir / "absent", "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileText read = read_text_file(c.file, 1024);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error, c.error);
        // A refused file hands over no partial text, not even the first 1024 bytes of the big one.
        EXPECT_EQ(read.text, "");
    }
}

TEST_F(FileReadTest, EveryKindHasACapThatFitsItsFiles) {
    // The shipped files must fit with room to grow; an id file is tiny.
    EXPECT_GE(file_size_cap(FileKind::Settings), 64u * 1024);
    EXPECT_GE(file_size_cap(FileKind::Layout), 1024u * 1024);
    EXPECT_GE(file_size_cap(FileKind::Script), 1024u * 1024);
    EXPECT_LE(file_size_cap(FileKind::Identifier), 64u * 1024);
    for (FileKind kind : {FileKind::Settings, FileKind::Script, FileKind::Layout, FileKind::Config,
                          FileKind::Identifier, FileKind::Atlas})
        EXPECT_LE(file_size_cap(kind), 64u * 1024 * 1024) << to_string(kind);
}

TEST(DescribeSizeTest, ReadableUnits) {
    EXPECT_EQ(describe_size(300), "300 bytes");
    EXPECT_EQ(describe_size(1024), "1 KiB");
    // 1536 / 1024 = 1.5, so a fraction is shown, while whole results carry no decimals.
    EXPECT_EQ(describe_size(1536), "1.5 KiB");
    EXPECT_EQ(describe_size(8u << 20), "8 MiB");
    // The wide type is needed before the shift, as 22 GiB does not fit in 32 bits.
    EXPECT_EQ(describe_size(std::uintmax_t{22} << 30), "22 GiB");
}

} // namespace
