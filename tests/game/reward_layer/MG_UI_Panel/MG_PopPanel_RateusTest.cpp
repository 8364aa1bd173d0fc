/*
 * Opens the rate-us pop-up on the test UI, presses its two buttons and checks what is left behind:
 * the stored "asked" flag, the panel stack, the click sounds, the URLs handed to the system and
 * the log. The flag is written while the pop-up opens, so neither answer decides it. Both buttons
 * lead to the same closing, which settle() lets run to its end before the final state is read.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Rateus.h"

#include "engine/ui/CanvasGroup.h"
#include "game/reward_layer/MG_UI_Panel/PopupsTestSupport.h"
#include "reward_layer/MG_SaveManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using VevozuVuzeve::Save::MG_SaveManager;
using VevozuVuzeve::UI::MG_PopPanel_Rateus;
using VevozuVuzeve::UI::MG_PopPanelType;

namespace {

class RateusTest : public PopupFixture {
protected:
    // Set in the constructor, which GoogleTest runs before SetUp, so recording is already asked
    // for when the fixture is set up.
    RateusTest() { record_audio = true; }
    MG_PopPanel_Rateus* OpenRateus() { return open<MG_PopPanel_Rateus>(MG_PopPanelType::Rateus); }
};

} // namespace

TEST_F(RateusTest, ThePlayerCountsAsAskedAsSoonAsItShowsEvenWhenAnsweringNo) {
    ASSERT_FALSE(MG_SaveManager::HasRateus());
    ui->ShowPopPanelAsync(MG_PopPanelType::Rateus);
    EXPECT_TRUE(MG_SaveManager::HasRateus()) << "stored in the opening's first step";
    settle();
    // at() throws if nothing was loaded under this key, and the cast gives null if another kind of
    // panel sits there.
    auto* rateus = dynamic_cast<MG_PopPanel_Rateus*>(ui->LoadedPanel_Dic.at(13).get());
    ASSERT_NE(rateus, nullptr);

    // Drops whatever sounded during the opening, so the count below belongs to the press on No
    // alone.
    recorded_audio()->played.clear();
    rateus->btn_no->click();
    settle();

    EXPECT_TRUE(MG_SaveManager::HasRateus());
    EXPECT_FALSE(on_stack(rateus));
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(engine::os_services().opened_urls().empty());
}

TEST_F(RateusTest, PopsInAndOutLikeTheOtherPopUps) {
    MG_PopPanel_Rateus* rateus = OpenRateus();
    ASSERT_NE(rateus, nullptr);
    engine::Node* body = rateus->node()->child(1);
    EXPECT_EQ(body->local_scale(), (engine::Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(rateus->canvasGroup->alpha(), 1);
    EXPECT_TRUE(rateus->canvasGroup->interactable());
    EXPECT_TRUE(rateus->canvasGroup->blocks_raycasts());

    rateus->btn_no->click();
    // Read before any frame runs: the press itself must shut out further input, not the end of the
    // animation.
    EXPECT_FALSE(rateus->canvasGroup->interactable());
    settle();
    EXPECT_EQ(body->local_scale(), (engine::Vec3{0.8f, 0.8f, 1}));
    EXPECT_FLOAT_EQ(rateus->canvasGroup->alpha(), 0);
    EXPECT_FALSE(rateus->canvasGroup->blocks_raycasts());
    // Comparing the whole vector also proves that the drops were resumed exactly once.
    EXPECT_EQ(droppable, std::vector<bool>{true});
}

// Whatever becomes of the store page, the pop-up goes: the player is never left facing it.
TEST_F(RateusTest, YesOpensTheStorePageFromTheSettingsAndClosesWhateverHappens) {
    struct Case {
        const char* setting;
        const char* opened; // none: nothing reaches the system
        const char* warning;
    };
    for (const Case& c :
         {Case{"https://store.example/app?id=prize", "https://store.example/app?id=prize", nullptr},
          Case{"", nullptr, "the setting store_page_url is empty"},
          Case{"market:/broken", nullptr, "open url refused"}}) {
        SCOPED_TRACE(c.setting);
        engine::settings().set_string("store_page_url", c.setting);
        // The opened URLs outlive a case, so each case starts from an empty list.
        engine::os_services().clear_opened_urls();
        MG_PopPanel_Rateus* rateus = OpenRateus();
        ASSERT_NE(rateus, nullptr);
        log.clear();
        recorded_audio()->played.clear();

        rateus->btn_yes->click();
        rateus->btn_yes->click(); // a second press while it closes
        settle();

        EXPECT_FALSE(on_stack(rateus));
        // Both presses sound, yet the second neither opens the page again nor asks for another
        // close.
        EXPECT_EQ(clicks(), 2);
        const auto& opened = engine::os_services().opened_urls();
        if (c.opened) {
            EXPECT_EQ(opened, std::vector<std::string>{c.opened}) << "opened once";
        } else {
            EXPECT_TRUE(opened.empty());
        }
        if (c.warning) {
            EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning));
        }
        EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "panel has not show"));
    }
}
