// A booted shell over the test layouts, with the menu and Red Light Green Light shown and the
// trace cleared. The test layouts hold no configuration, so the boot logs that it is missing;
// these tests do not roll rewards.
#pragma once

#include "support/GamePanelFixture.h"

#include <cstddef>
#include <filesystem>

class ShellFixture : public GamePanelFixture<> {
protected:
    std::filesystem::path assets_root(const std::filesystem::path&) override {
        return shell_test::test_layouts_dir();
    }
    void after_boot() override {
        if (show_menu_at_start) {
            ASSERT_TRUE(ui->ShowMenuPanel());
        }
        clear_trace();
        log.clear();
    }

    // The pop-ups made under the pop-up root (its veil aside).
    std::size_t pop_up_nodes() const {
        engine::Node* pops = root->child(3);
        std::size_t n = 0;
        for (std::size_t i = 0; i < pops->child_count(); ++i)
            n += pops->child(i)->name() != "StackVeil";
        return n;
    }

    bool show_menu_at_start = true;
};
