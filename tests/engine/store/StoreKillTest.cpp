// A writer killed without warning (the phone's system ending the game) keeps every saved value,
// including a save whose several changes must land together.
#ifndef _WIN32

#include "StoreFixture.h"

#include <fmt/format.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
using namespace store_test;

namespace {

// The child: saves `counter`, `counter_copy` and `note` together again and again, each time
// telling the parent which counter it saved, with an unsaved change after every save.
[[noreturn]] void run_writer(const fs::path& file, int report_fd, bool seed_fixed_values) {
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
    for (int i = store.get_int("counter") + 1;; ++i) {
        store.set_int("counter", i);
        store.set_int("counter_copy", i);
        store.set_string("note", fmt::format("save {}", i));
        if (!store.save().ok)
            _exit(4);
        store.set_int("counter", -1); // replaced before the next save, so never saved
        if (write(report_fd, &i, sizeof i) != sizeof i)
            _exit(5);
    }
}

} // namespace

TEST_F(StoreTest, AKilledWriterKeepsEverythingSavedBeforeTheKill) {
    int last_reported = 0;
    // Each round kills the writer a little later, so the kill lands at different points of a
    // save (and of a background checkpoint).
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            run_writer(file(), fds[1], round == 0);
        }
        close(fds[1]);
        const int reports_wanted = 200 + 300 * round;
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
