// Saves are written by the store's writer thread: a save returns at once with a ticket, the
// store says when that ticket has reached the file, queued saves of a key end with its last value,
// closing writes everything saved, and a disk that fails is logged and never reported saved.
#include "StoreFixture.h"

#include "engine/core/Log.h"

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

using namespace engine;
using namespace store_test;

namespace {

using Clock = std::chrono::steady_clock;

// Polls the store as the game's frames do until the save has a settled state (or 10 s pass).
StoreSaveState settle(KeyValueStore& store, std::uint64_t ticket) {
    // A store that never settles makes this return Writing after 10 s, so the caller's comparison
    // fails instead of the test hanging. The steady clock keeps the deadline right when the system
    // time is changed.
    const auto give_up = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        store.poll();
        StoreSaveState state = store.state_of(ticket);
        if (state != StoreSaveState::Writing || Clock::now() > give_up)
            return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Copies what keys() lists into a sorted map, so two stores compare equal whatever order they list
// their entries in. emplace keeps the first value if a key is listed twice.
std::map<std::string, StoreValue> contents(const KeyValueStore& store) {
    std::map<std::string, StoreValue> out;
    for (const StoreEntry& e : store.keys())
        out.emplace(e.key, e.value);
    return out;
}

} // namespace

// Every case is played on a fresh directory, then checked twice: against the live store and
// against the file after a reopen. A case that passes in memory and fails on the file points at
// the writer, not at the key handling.
TEST_F(StoreTest, TheLastSaveOfEachKeyIsWhatTheFileKeeps) {
    struct Case {
        const char* name;
        // The save step is handed in, so one script can run both with the writer free to batch
        // saves and with a flush after each save.
        std::function<void(KeyValueStore&, const std::function<void()>& save)> play;
        std::map<std::string, StoreValue> expected;
    };
    const std::vector<Case> cases = {
        {"a key saved many times keeps the last value",
         [](KeyValueStore& s, auto& save) {
             // Both keys change in every save, so the file must end with the pair of the 500th
             // save, 500 and -500.
             for (int i = 1; i <= 500; ++i) {
                 s.set_int("gold", i);
                 s.set_int("other", -i);
                 save();
             }
         },
         {{"gold", 500}, {"other", -500}}},
        {"a delete after a set wins",
         [](KeyValueStore& s, auto& save) {
             s.set_int("gold", 1);
             s.set_int("kept", 2);
             save();
             // The set and the delete sit in different saves that may share one transaction, so
             // their order has to survive the batching. The key that is left alone shows that only
             // the named one goes.
             s.delete_key("gold");
             save();
         },
         {{"kept", 2}}},
        {"a set after a delete wins",
         [](KeyValueStore& s, auto& save) {
             s.set_int("gold", 1);
             save();
             s.delete_key("gold");
             save();
             s.set_int("gold", 3);
             save();
         },
         {{"gold", 3}}},
        {"a key that changes kind keeps the last kind",
         [](KeyValueStore& s, auto& save) {
             // The key goes from int 5 to float 2.5 to a string. Exactly one entry is expected, so
             // a value of an earlier kind must not remain beside the last one.
             s.set_int("day", 5);
             save();
             s.set_float("day", 2.5f);
             save();
             s.set_string("day", "2026-01-05");
             save();
         },
         {{"day", std::string("2026-01-05")}}},
        {"delete_all drops what came before it, not what came after",
         [](KeyValueStore& s, auto& save) {
             s.set_int("a", 1);
             s.set_int("b", 2);
             save();
             // The clear and the set of "c" travel in the same save, so the clear has to be
             // applied first within it. Here "a" and "b" go, "c" stays, and "d" arrives with a
             // later save.
             s.delete_all();
             s.set_int("c", 3);
             save();
             s.set_int("d", 4);
             save();
         },
         {{"c", 3}, {"d", 4}}},
    };
    // Back to back the writer takes several saves in one transaction; flushed, one at a time.
    for (bool flush_each : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(fmt::format("{} ({})", c.name, flush_each ? "each save flushed" : "saves back to back"));
            // Both stores of the previous round are destroyed by now, so no open file stands in
            // the way of removing the directory and nothing carries over between cases.
            fs::remove_all(dir());
            fs::create_directories(dir());
            {
                auto store = open_store();
                std::function<void()> save = [&] {
                    StoreSaveResult saved = store->save();
                    EXPECT_TRUE(saved.ok) << saved.message;
                    if (flush_each) {
                        EXPECT_TRUE(store->flush());
                    }
                };
                c.play(*store, save);
                // Memory has to be compared before the next line adds a key that the expected
                // contents do not have.
                EXPECT_EQ(contents(*store), c.expected) << "memory";
                store->set_int("never_saved", 1); // dropped at close
            }
            // The first store went out of scope above, which closed it, so this one can only know
            // what reached the file.
            auto again = open_store();
            EXPECT_EQ(contents(*again), c.expected) << "the file";
        }
    }
}

TEST_F(StoreTest, ASaveReturnsAtOnceAndIsConfirmedWhenTheWriterHasWrittenIt) {
    auto store = open_store();
    store->set_int("gold", 10);
    StoreSaveResult first = store->save();
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_GT(first.ticket, 0u);
    // Handing the changes over is enough to clear this flag; it does not mean that they are in the
    // file. Only the state of the ticket tells that.
    EXPECT_FALSE(store->has_unsaved_changes()) << "handed to the writer";
    EXPECT_EQ(settle(*store, first.ticket), StoreSaveState::Written);

    store->set_int("gold", 11);
    StoreSaveResult second = store->save();
    EXPECT_GT(second.ticket, first.ticket);
    EXPECT_EQ(store->state_of(first.ticket), StoreSaveState::Written) << "a later save does not undo an earlier one";
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->state_of(second.ticket), StoreSaveState::Written);

    // With no change since the last save there is no new ticket: the call answers with the latest
    // one, which the flush above has already brought to the file.
    StoreSaveResult nothing = store->save();
    EXPECT_TRUE(nothing.written) << "nothing was waiting";
    EXPECT_EQ(nothing.ticket, second.ticket);

    // This store was never opened on a file. Its saves succeed, but written stays false and
    // flush() returns false, since there is no file to reach.
    KeyValueStore memory;
    memory.set_int("gold", 1);
    StoreSaveResult in_memory = memory.save();
    EXPECT_TRUE(in_memory.ok);
    EXPECT_FALSE(in_memory.written);
    EXPECT_EQ(memory.state_of(in_memory.ticket), StoreSaveState::InMemory) << "never reported as in a file";
    EXPECT_FALSE(memory.flush());
}

TEST_F(StoreTest, ASaveAfterAQuietSpellWakesTheSleepingWriter) {
    // While saves come in the writer looks for them by itself; after a quiet spell it checkpoints
    // and sleeps, and the next save must wake it. Pauses around the quiet spell's end hit the
    // moment the writer is about to fall asleep.
    WalCheckpointerDef def;
    // The pauses below crowd around these 20 ms: 18 to 22 fall on either side of the moment the
    // quiet spell ends, 0 to 5 stay well within it, and 40 and 80 go clearly past it.
    def.idle_interval = std::chrono::milliseconds(20);
    def.poll_interval = std::chrono::milliseconds(2);
    KeyValueStore store;
    ASSERT_TRUE(store.open(file(), def).ok);
    int value = 0;
    for (int pause_ms : {0, 1, 5, 18, 19, 20, 21, 22, 25, 40, 80}) {
        SCOPED_TRACE(fmt::format("saves {} ms apart", pause_ms));
        store.set_int("gold", ++value);
        StoreSaveResult first = store.save();
        EXPECT_EQ(settle(store, first.ticket), StoreSaveState::Written);
        // Read once the first save has settled, so the comparison below looks for a checkpoint
        // that ran after this point.
        const std::uint64_t checkpoints = store.checkpoints_run();
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
        if (pause_ms >= 40) {
            // Long enough for the quiet spell's checkpoint (however late a busy machine runs it).
            for (int i = 0; i < 5000 && store.checkpoints_run() == checkpoints; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_GT(store.checkpoints_run(), checkpoints) << "the log is copied back before the writer sleeps";
            // The writer goes to sleep only after its checkpoint, so a few more milliseconds let
            // it get there before the next save has to wake it.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        store.set_int("gold", ++value);
        StoreSaveResult second = store.save();
        EXPECT_EQ(settle(store, second.ticket), StoreSaveState::Written) << "the writer was never woken";
    }
    store.close();
    auto again = open_store();
    // Eleven pauses with two saves each leave value at 22, the number the reopened file must hold.
    EXPECT_EQ(again->get_int("gold"), value);
}

TEST_F(StoreTest, ClosingWritesEverySaveStillQueued) {
    // The game quits (or the monkey restarts it) right after a burst of saves.
    std::uint64_t last = 0;
    {
        auto store = open_store();
        for (int i = 1; i <= 3000; ++i) {
            store->set_int("counter", i);
            store->set_string("note", fmt::format("save {}", i));
            last = store->save().ticket;
        }
        store->set_int("counter", -1); // not saved: dropped
        // No flush or poll comes before this, so close() itself has to get the queued saves
        // written. The ticket can still be asked about afterwards.
        store->close();
        EXPECT_EQ(store->state_of(last), StoreSaveState::Written);
    }
    auto again = open_store();
    EXPECT_EQ(again->get_int("counter"), 3000);
    EXPECT_EQ(again->get_string("note"), "save 3000");
}

#ifndef _WIN32

namespace {

// Files of this process cannot grow past `bytes` while it lives: a full disk, for the writer.
class FileSizeLimit {
public:
    // The old limit is read first, because the new one is a copy with only the soft value lowered.
    // Leaving the hard limit alone is what allows an ordinary process to raise the soft one again
    // in lift().
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_old_handler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of killing us
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { lift(); }
    // Can be called early by a test and again by the destructor; the flag makes the second call do
    // nothing. The limit goes back before the signal handler, since in the other order a write
    // past the limit in between could end the process.
    void lift() {
        if (m_lifted)
            return;
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_old_handler);
        m_lifted = true;
    }

private:
    rlimit m_old{};
    void (*m_old_handler)(int) = nullptr;
    bool m_lifted = false;
};

// Takes the error_code overload, so a file that does not exist counts as 0 instead of throwing.
// The log beside the store may not be there.
std::uintmax_t size_or_zero(const fs::path& p) {
    std::error_code ec;
    auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

} // namespace

TEST_F(StoreTest, AFullDiskIsLoggedNeverReportedSavedAndWrittenOnceThereIsRoom) {
    auto store = open_store();
    store->set_int("gold", 100);
    ASSERT_TRUE(store->flush());
    fs::path wal = file();
    // Appends to the file name itself, where /= would have named an entry inside a directory.
    wal += "-wal";

    LogCapture log;
    // No file may grow more than 4096 bytes past the larger of the two. With sizes of 8192 and
    // 20000 the limit would be 24096, far below the 262144 bytes of the diary text.
    FileSizeLimit full(std::max(size_or_zero(file()), size_or_zero(wal)) + 4096);
    store->set_int("gold", 250);
    store->set_string("diary", std::string(256 * 1024, 'x')); // cannot fit
    StoreSaveResult saved = store->save();
    EXPECT_EQ(settle(*store, saved.ticket), StoreSaveState::Failing);
    EXPECT_TRUE(log.contains(LogLevel::Error, "could not save \"" + file().string() + "\"")) << "logged by poll()";
    EXPECT_EQ(log.count(LogLevel::Error), 1u) << "once for the failure, not once a frame";

    StoreSaveResult again = store->save();
    EXPECT_FALSE(again.ok) << "a save while the disk fails is not reported as done";
    EXPECT_FALSE(again.written);
    EXPECT_NE(again.message.find("stay queued"), std::string::npos) << again.message;
    EXPECT_NE(store->write_error(), "");
    // Both keys were handed over by the first save, yet they count as unsaved until the file has
    // them.
    EXPECT_EQ(store->unsaved_keys(), (std::vector<std::string>{"diary", "gold"})) << "still waiting for the file";
    EXPECT_FALSE(store->flush(std::chrono::milliseconds(2000))) << "flush tries once more and says it failed";
    EXPECT_EQ(store->state_of(saved.ticket), StoreSaveState::Failing);
    EXPECT_EQ(store->get_int("gold"), 250) << "the game plays on with the value";

    full.lift();
    EXPECT_TRUE(store->flush()) << "the queued changes are written once there is room";
    // The ticket that was Failing turns into Written, so Failing is not a final state.
    EXPECT_EQ(store->state_of(saved.ticket), StoreSaveState::Written);
    EXPECT_TRUE(store->unsaved_keys().empty());
    EXPECT_TRUE(store->write_error().empty());
    EXPECT_TRUE(log.contains(LogLevel::Info, "is written again"));
    store.reset();

    auto reopened = open_store();
    EXPECT_EQ(reopened->get_int("gold"), 250);
    EXPECT_EQ(reopened->get_string("diary").size(), 256u * 1024u);
}

TEST_F(StoreTest, SavesADiskNeverTookAreReportedLostWhenTheStoreCloses) {
    std::uint64_t ticket = 0;
    LogCapture log;
    {
        auto store = open_store();
        store->set_int("gold", 100);
        ASSERT_TRUE(store->flush());
        fs::path wal = file();
        wal += "-wal";
        FileSizeLimit full(std::max(size_or_zero(file()), size_or_zero(wal)) + 4096);
        store->set_string("diary", std::string(256 * 1024, 'x'));
        ticket = store->save().ticket;
        EXPECT_EQ(settle(*store, ticket), StoreSaveState::Failing);
        // Closed by hand while the limit still holds. At the end of the scope the limit is lifted
        // before the store is destroyed, so leaving the close to the destructor would give the
        // last try room to succeed.
        store->close(); // one last try, still full
        EXPECT_EQ(store->state_of(ticket), StoreSaveState::Lost);
    }
    EXPECT_TRUE(log.contains(LogLevel::Error, "could not be written; they are lost"));
    auto reopened = open_store();
    EXPECT_EQ(reopened->get_int("gold"), 100) << "what was written before is intact";
    EXPECT_FALSE(reopened->has_key("diary"));
}

#endif
