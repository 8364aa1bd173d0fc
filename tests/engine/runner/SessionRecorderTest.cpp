// The session recorder's script: frames grouped or given their length, inputs on their frame,
// clock moves as exact advances, values quoted so the script reader reads them back.
#include "engine/runner/SessionRecorder.h"

#include "engine/core/FileRead.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/runner/Script.h"
#include "engine/runner/ScriptRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

using namespace engine;

namespace {

// Each test starts with a recorder already open on a temporary file and the process-wide
// LocalClock pinned to `start`, so the expected text can hold fixed times. A test drives the
// recorder, then calls text() to end the recording and read it back.
class SessionRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side off each other's file. Tests
        // within one process reuse the path, which TearDown frees.
        file = std::filesystem::temp_directory_path() / ("recorder-" + std::to_string(::getpid()) + ".replay");
        start = *DateTime::parse("2026-01-05 10:00:00");
        LocalClock::instance().set(start);
        ASSERT_TRUE(recorder.open(file, 42, start));
    }
    void TearDown() override {
        // The clock outlives the fixture, so a pinned time would leak into whichever test runs
        // next.
        LocalClock::instance().use_system();
        std::filesystem::remove(file);
    }
    // A frame as the application runs it: the recorder hears of it, then the clock ticks.
    void frame(double dt) {
        // One dt goes to both recorder and clock, so the length written is the length the clock
        // moved. Outcomes reported between frame() and after_frame() belong to this frame; tests
        // that need one make these calls by hand.
        recorder.frame(dt);
        LocalClock::instance().tick(dt);
        recorder.after_frame();
    }
    std::string text() {
        // Closing comes first because a run of equal frames is still being counted and an input
        // may still be held back; both reach the file here. A second call just reads the same file
        // again.
        recorder.close();
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::filesystem::path file;
    DateTime start;
    SessionRecorder recorder;
};

TEST_F(SessionRecorderTest, WritesTheSessionAsReplayableLines) {
    recorder.boot();
    // Equal frames of kFrameTime are counted, not listed: these three become "frames 3" once the
    // pointer press ends the run.
    for (int i = 0; i < 3; ++i)
        frame(ScriptRunner::kFrameTime);
    recorder.pointer(RunnerPointer::Down, {540.25f, 960});
    frame(ScriptRunner::kFrameTime);
    recorder.pointer(RunnerPointer::Up, {540.25f, 960});
    // A length other than kFrameTime can't join a count, so it gets its own "frame 0.0213" line.
    frame(0.0213);
    recorder.app_event(RunnerAppEvent::Pause);
    // Nobody tells the recorder about this jump. It finds the clock 3600 seconds past where it
    // last knew it, and writes "clock advance 3600" ahead of the resume that follows.
    LocalClock::instance().advance(3600);
    recorder.app_event(RunnerAppEvent::Resume);
    recorder.ad_mode("rewarded", "late 2.5");
    recorder.store_set("note", std::string("say \"hi\"\nnow"));
    recorder.store_set("n", 7);
    recorder.store_delete("n");
    frame(ScriptRunner::kFrameTime);
    // The whole text is compared, so order and spacing count too. The run line carries just the
    // file name, without its folder.
    EXPECT_EQ(text(), "# A recorded session: every frame and every input, replayed from a fresh data folder.\n"
                      "# run: prize-arcade --headless --script " + file.filename().string() + "\n"
                      "seed 42\n"
                      "clock set 2026-01-05 10:00:00\n"
                      "boot\n"
                      "frames 3\n"
                      "pointer down 540.25 960\n"
                      "frames 1\n"
                      "pointer up 540.25 960\n"
                      "frame 0.0213\n"
                      "app pause\n"
                      "clock advance 3600\n"
                      "app resume\n"
                      "ads rewarded late 2.5\n"
                      "store set \"note\" text \"say \\\"hi\\\"\\nnow\"\n"
                      "store set \"n\" int 7\n"
                      "store delete \"n\"\n"
                      "frames 1\n");
}

TEST_F(SessionRecorderTest, ClockMovesReplayToTheSameFractionOfASecond) {
    // Odd frame lengths leave the clock between whole seconds; a jump from there must replay to
    // the very same double, or a countdown could flip a second early in the replay.
    for (double dt : {0.0213, 0.0087, 0.25, 1.0 / 60})
        frame(dt);
    // The target is a whole second, but the clock stands about 0.2967 s past 10:00:00, so the
    // advance has to be about 80999.7033 s rather than 81000. Rounding it would shift every later
    // moment of the replay.
    LocalClock::instance().set(*DateTime::parse("2026-01-06 08:30:00"));
    frame(0.0213);
    // Read before the replay below rewinds the same clock.
    const double recorded = LocalClock::instance().exact_seconds();

    Script script;
    ScriptParseError error;
    ASSERT_TRUE(parse_script(text(), script, error)) << error.message;
    // Stands in for the script's "clock set" line, which the loop below passes over along with
    // everything else that doesn't move time.
    LocalClock::instance().set(start);
    for (const auto& line : script.lines) {
        const auto& w = line.words;
        // Grouped frames are ticked one at a time, as they were recorded: adding kFrameTime n
        // times can round differently from adding n * kFrameTime once, and the final comparison is
        // exact.
        if (w[0].text == "frame")
            LocalClock::instance().tick(std::strtod(w[1].text.c_str(), nullptr));
        else if (w[0].text == "frames")
            for (long i = std::strtol(w[1].text.c_str(), nullptr, 10); i > 0; --i)
                LocalClock::instance().tick(ScriptRunner::kFrameTime);
        else if (w[0].text == "clock" && w[1].text == "advance")
            LocalClock::instance().advance(std::strtod(w[2].text.c_str(), nullptr));
    }
    EXPECT_EQ(LocalClock::instance().exact_seconds(), recorded);
}

TEST_F(SessionRecorderTest, WhatTheWorldDecidedGoesBeforeTheFrameOrInputItCameIn) {
    // A replay hands an outcome over before the moment that uses it: the frame in which a load
    // answered, the input during which a show was decided.
    recorder.boot();
    for (int i = 0; i < 4; ++i)
        frame(ScriptRunner::kFrameTime);
    // frame() is spelled out here so outcomes can arrive in the middle. They end the run of four,
    // and this frame is counted after them, together with the next one: "frames 4", both outcomes,
    // "frames 2".
    recorder.frame(ScriptRunner::kFrameTime);
    recorder.decided("ads outcome rewarded loaded");
    recorder.decided("ads outcome interstitial no-fill");
    LocalClock::instance().tick(ScriptRunner::kFrameTime);
    recorder.after_frame();
    frame(ScriptRunner::kFrameTime);
    recorder.app_event(RunnerAppEvent::Resume);
    // Reported after the resume yet expected before it, so an input's line has to be held back
    // until the next call shows that no outcome belongs to it.
    recorder.decided("ads outcome interstitial shown");
    recorder.frame(0.02);
    recorder.decided("ads outcome interstitial close-offered");
    recorder.after_frame();
    // No outcome follows this input, so its held line comes out when text() closes the recorder.
    recorder.app_event(RunnerAppEvent::Back);
    EXPECT_EQ(text(), "# A recorded session: every frame and every input, replayed from a fresh data folder.\n"
                      "# run: prize-arcade --headless --script " + file.filename().string() + "\n"
                      "seed 42\n"
                      "clock set 2026-01-05 10:00:00\n"
                      "boot\n"
                      "frames 4\n"
                      "ads outcome rewarded loaded\n"
                      "ads outcome interstitial no-fill\n"
                      "frames 2\n"
                      "ads outcome interstitial shown\n"
                      "app resume\n"
                      "ads outcome interstitial close-offered\n"
                      "frame 0.02\n"
                      "app back\n");
}

TEST(SessionRecorderJournalTest, KeptInMemoryItHandsOverItsLinesAtEachTake) {
    LocalClock::instance().set(*DateTime::parse("2026-01-05 10:00:00"));
    SessionRecorder journal;
    // In memory there is no heading, seed or starting clock: the first take() begins straight with
    // the setting.
    journal.open_in_memory();
    journal.setting("ads replay on");
    journal.pointer(RunnerPointer::Down, {10, 20});
    journal.frame(ScriptRunner::kFrameTime);
    journal.after_frame();
    // take() also ends the frame run in progress, and empties the journal: the next take starts
    // with what happened since.
    EXPECT_EQ(journal.take(), "ads replay on\npointer down 10 20\nframes 1\n") << "the input under way included";
    LocalClock::instance().advance(60);
    journal.restart();
    EXPECT_EQ(journal.take(), "clock advance 60\nrestart killed\n");
    EXPECT_EQ(journal.take(), "");
    LocalClock::instance().use_system();
}

TEST(SessionRecorderWordsTest, PlainTextsComeBackFromTheScriptReaderAsTheyWere) {
    // `plain` says whether quoting alone can carry the text. Quotes, newlines and tabs can be; a
    // backslash, "${", a carriage return or a NUL can't. The NUL case passes its length, as the
    // literal would otherwise end at "nul".
    struct Case {
        std::string text;
        bool plain;
    } cases[] = {
        {"say \"hi\"\nnow", true},   {"{\"store_review\": true}", true}, {"", true},
        {"tab\there", true},        {"a\\nb", false},                  {"cost ${X}", false},
        {"cr\r\n", false},          {std::string("nul\0x", 5), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_plain_script_text(c.text), c.plain) << c.text;
        if (!c.plain)
            continue;
        std::vector<ScriptWord> words;
        // The leading "x" takes the command's place, making the quoted text the second word. A
        // false result means the line split without error.
        ASSERT_FALSE(split_script_line("x " + script_word(c.text), words)) << c.text;
        ASSERT_EQ(words.size(), 2u) << c.text;
        EXPECT_EQ(words[1].text, c.text);
    }
}

TEST_F(SessionRecorderTest, TheStartingStoreIsWrittenBeforeTheFirstBootAndReadsBackExactly) {
    // A player's progress, damaged texts included: the replay's fresh store must end up equal.
    const std::vector<std::pair<std::string, StoredValue>> store = {
        {"MG_Gold", 6000},
        {"currentCash", 0.1f},
        {"MG_SignState", std::string("1000000")},
        {"note", std::string("say \"hi\"\nnow")},
        {"path", std::string("C:\\saves\\n")},
        {"price", std::string("${GOLD}")},
        {"raw", std::string("nul\0\r\xff", 6)},
    };
    // A copy, so `store` stays the expected result without the dropped key.
    auto with_bad_key = store;
    with_bad_key.emplace_back("bad\\key", 1); // a key no script line can give back: left out
    recorder.starting_store(with_bad_key);
    recorder.boot();
    frame(ScriptRunner::kFrameTime);

    Script script;
    ScriptParseError error;
    const std::string written = text();
    ASSERT_TRUE(parse_script(written, script, error)) << error.message << "\n" << written;
    std::vector<std::pair<std::string, StoredValue>> read;
    bool booted = false;
    for (const auto& line : script.lines) {
        const auto& w = line.words;
        if (w[0].text == "boot")
            booted = true;
        if (w[0].text != "store")
            continue;
        EXPECT_FALSE(booted) << "the store is written before the first boot: " << line.source;
        // The words are: store, set, key, kind, value. The count is checked first because w[3] and
        // w[4] are read below.
        ASSERT_EQ(w.size(), 5u) << line.source;
        const std::string& kind = w[3].text;
        if (kind == "int")
            read.emplace_back(w[2].text, std::stoi(w[4].text));
        else if (kind == "float")
            read.emplace_back(w[2].text, std::strtof(w[4].text.c_str(), nullptr));
        else if (kind == "text")
            read.emplace_back(w[2].text, w[4].text);
        else {
            // Texts that quoting can't carry, here the path, the price and the raw bytes, come as
            // hex and turn back into ordinary strings.
            ASSERT_EQ(kind, "hex") << line.source;
            std::string why;
            auto bytes = bytes_from_hex(w[4].text, why);
            ASSERT_TRUE(bytes) << why;
            read.emplace_back(w[2].text, *bytes);
        }
    }
    // Compares order as well as values, and shows that the bad key left no line behind.
    EXPECT_EQ(read, store) << written;
    EXPECT_NE(written.find("store set \"path\" hex 433a5c73617665735c6e\n"), std::string::npos) << written;
}

TEST(SessionRecorderWordsTest, HexDigitsCarryAnyBytesAndRefuseWhatIsNotHex) {
    // The literal is split before "A" because \xff would otherwise take the A as a further hex
    // digit. The length keeps the leading NUL.
    const std::string bytes("\0\x7f\x80\xff" "A", 5);
    std::string why;
    EXPECT_EQ(hex_text(bytes), "007f80ff41");
    EXPECT_EQ(bytes_from_hex("007F80ff41", why), bytes) << "either case";
    EXPECT_EQ(bytes_from_hex("", why), std::string());
    // Digits are read in pairs and the message quotes the pair at fault: "00 1" has an even length
    // and a good first pair, then fails on ' 1'.
    struct Case {
        const char* hex;
        const char* why;
    } bad[] = {{"abc", "odd number of digits"}, {"0g", "holds '0g'"}, {"00 1", "holds ' 1'"}};
    for (const auto& c : bad) {
        // Cleared so that a message left by the previous case can't satisfy the search.
        why.clear();
        EXPECT_FALSE(bytes_from_hex(c.hex, why)) << c.hex;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.hex << ": " << why;
    }
}

TEST_F(SessionRecorderTest, FrameLengthsAreWrittenShortAndReadBackExactly) {
    // 0.1 + 0.2 is not the double 0.3 and needs 17 digits to come back, while 0.01671 needs four.
    // 1/60 + 1e-9 must keep its tiny excess. Each has to appear on its own "frame" line, since the
    // loop below collects no others.
    const double lengths[] = {0.01671, 1.0 / 60 + 1e-9, 0.1 + 0.2, 0.25, 1e-5};
    for (double dt : lengths)
        frame(dt);
    Script script;
    ScriptParseError error;
    const std::string written = text();
    ASSERT_TRUE(parse_script(written, script, error)) << error.message;
    std::vector<double> read;
    for (const auto& line : script.lines)
        if (line.words[0].text == "frame")
            read.push_back(std::strtod(line.words[1].text.c_str(), nullptr));
    EXPECT_EQ(read, std::vector<double>(std::begin(lengths), std::end(lengths)));
    // Exact reading alone would also accept a long spelling such as 0.016709999999999999; this
    // asks for the short one.
    EXPECT_NE(written.find("\nframe 0.01671\n"), std::string::npos) << written;
}

TEST_F(SessionRecorderTest, ALayoutIsRecordedByItsAbsolutePath) {
    // The replay runs from another folder, without --layout: the line must find the file itself.
    recorder.layout("tests/data/runner/TwoButtons.json");
    const std::string expected = "layout \"" + (std::filesystem::current_path() / "tests/data/runner/TwoButtons.json").string() + "\"\n";
    EXPECT_TRUE(text().ends_with(expected)) << text();
}

TEST_F(SessionRecorderTest, TheFileHoldsTheSessionWhileItRunsNotOnlyOnceClosed) {
    // A crash closes nothing: what was written must already be in the file.
    std::ifstream in(file);
    // Read through a second stream while the recorder is still open; text() would close it and
    // prove nothing.
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("seed 42\n"), std::string::npos) << ss.str();
}

TEST_F(SessionRecorderTest, ARecordingPastTheScriptSizeLimitSaysSoOnce) {
    LogCapture log;
    const std::string line(64 * 1024, 'x');
    const auto limit = file_size_cap(FileKind::Script);
    // Each line costs its length plus a newline. The loop stops when one more would take the count
    // past the limit, so each of the three lines after it lies beyond, yet they may raise just one
    // warning.
    for (std::uintmax_t written = 0; written < limit - line.size(); written += line.size() + 1)
        recorder.decided(line);
    EXPECT_EQ(log.count(LogLevel::Warning), 0u) << "still inside the limit";
    for (int i = 0; i < 3; ++i)
        recorder.decided(line);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "the most the runner reads from a script"));
    // Closed before measuring, so the size on disk is final.
    recorder.close();
    EXPECT_GT(std::filesystem::file_size(file), limit) << "the rest is still written";
}

TEST(SessionRecorderOpenTest, AFileThatCannotBeWrittenRecordsNothing) {
    SessionRecorder recorder;
    EXPECT_FALSE(recorder.open("/nonexistent-folder/x.replay", 1, *DateTime::parse("2026-01-05 10:00:00")));
    EXPECT_FALSE(recorder.is_open());
    // Passes by returning: with no file open, the call has nowhere to write.
    recorder.boot(); // harmless
}

} // namespace
