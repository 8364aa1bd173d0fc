// A game killed without warning (the phone's system ending it) keeps every save the store
// reported written, including a save whose several changes must land together.
#ifndef _WIN32

#include "StoreFixture.h"

#include <fmt/format.h>

#include <csignal>
#include <utility>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
using namespace store_test;

namespace {

// The child: saves `counter`, `counter_copy` and `note` together again and again, with an
// unsaved change after every save, and tells the parent each counter the store has confirmed
// written, as the game's frames would see it: by polling, never waiting (or, with `flush`, by
// flushing each save as a pause does).
[[noreturn]] void run_writer(const fs::path& file, int report_fd, bool seed_fixed_values, bool flush) {
    KeyValueStore store;
    StoreOpenResult opened = store.open(file);
    if (!opened.ok || opened.recovered)
        _exit(3);
    if (seed_fixed_values) {
        store.set_int("fixed_int", -77);
        store.set_float("fixed_float", 6.25f);
        store.set_string("fixed_text", "it's saved");
        if (!store.save().ok)
            _exit(4);
    }
    std::vector<std::pair<std::uint64_t, int>> unconfirmed; // ticket, counter
    for (int i = store.get_int("counter") + 1;; ++i) {
        store.set_int("counter", i);
        store.set_int("counter_copy", i);
        store.set_string("note", fmt::format("save {}", i));
        StoreSaveResult saved = store.save();
        if (!saved.ok)
            _exit(4);
        if (flush && !store.flush())
            _exit(6);
        store.set_int("counter", -1); // replaced before the next save, so never saved
        unconfirmed.emplace_back(saved.ticket, i);
        store.poll();
        std::size_t done = 0;
        while (done < unconfirmed.size() && store.state_of(unconfirmed[done].first) == StoreSaveState::Written) {
            if (write(report_fd, &unconfirmed[done].second, sizeof(int)) != sizeof(int))
                _exit(5);
            ++done;
        }
        unconfirmed.erase(unconfirmed.begin(), unconfirmed.begin() + static_cast<std::ptrdiff_t>(done));
    }
}

} // namespace

TEST_F(StoreTest, AKilledWriterKeepsEverythingSavedBeforeTheKill) {
    int last_reported = 0;
    // Each round kills the writer a little later, so the kill lands at different points of a
    // save (and of a background checkpoint).
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            run_writer(file(), fds[1], round == 0, round % 2 == 1);
        }
        close(fds[1]);
        const int reports_wanted = 200 + 250 * round;
        int reports = 0;
        int value = 0;
        while (reports < reports_wanted && read(fds[0], &value, sizeof value) == sizeof value) {
            last_reported = value;
            ++reports;
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(fds[0]);
        ASSERT_EQ(reports, reports_wanted)
            << "the writer stopped by itself, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto store = open_store();
        int counter = store->get_int("counter");
        EXPECT_GE(counter, last_reported);
        EXPECT_EQ(store->get_int("counter_copy"), counter) << "one save is one transaction";
        EXPECT_EQ(store->get_string("note"), fmt::format("save {}", counter));
        EXPECT_EQ(store->get_int("fixed_int"), -77);
        EXPECT_EQ(store->get_float("fixed_float"), 6.25f);
        EXPECT_EQ(store->get_string("fixed_text"), "it's saved");
        last_reported = counter;
    }
}

#endif
