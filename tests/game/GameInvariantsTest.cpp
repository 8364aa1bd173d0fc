// The game's rules for the monkey: stored balances and texts, the pop-up stack and its queue
// worker, which buttons must answer a tap, and when a video excuses a silent one.
#include "game/GameInvariants.h"

#include "engine/core/Node.h"
#include "reward_layer/MG_ADS/Ads.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"
#include "support/GameFixture.h"

#include <functional>

namespace {

using game::GameInvariants;

// Hand-made state is put before GameInvariants, and the answers are compared with the rule that
// should hold or break. A broken rule comes back as a text and a kept one as an empty optional.
// Store rules need only the key-value store, while the pop-up rules look at the scene, so those
// tests fill the UI manager's stack, queue and panel table directly instead of opening panels. The
// worker rule spans several checks, so the order of on_boot, check and worker starts matters.
class StillPanel : public VevozuVuzeve::UI::MG_UIBase {
public:
    engine::Routine OnEnter() override { co_return; }
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override { co_return; }
};

// Gives control back every frame and never finishes, so a worker made from it counts as running
// until it is stopped.
engine::Routine Forever() {
    for (;;)
        co_await engine::next_frame();
}

class GameInvariantsTest : public GameFixture {
protected:
    // The test framework builds a new fixture for each test, so a worker seen in one test is not
    // remembered in the next.
    GameInvariants rules;
};

TEST_F(GameInvariantsTest, StoredBalancesAndTextsMustStayReadable) {
    struct Case {
        const char* name;
        std::function<void(engine::KeyValueStore&)> write;
        // Only a part of the returned text has to match, so a case can name just the range or the
        // reason.
        const char* broken; // none: every rule holds
    } cases[] = {
        {"an empty store", [](auto&) {}, nullptr},
        {"values at their limits",
         [](auto& s) {
             // The highest accepted values: 20, 3 and 25 pass here, while 21, 4 and 26 are refused
             // in the cases below.
             s.set_int("MG_DiceLife", 20);
             s.set_int("MG_CurrentBgIndex", 3);
             s.set_int("MG_DiceStep", 25);
             s.set_int("MG_Gold", 0);
             s.set_float("currentCash", 0.0f);
             // One character per brick, 26 in all, which agrees with the steps running from 0 to
             // 25.
             s.set_string("MG_DiceRewardEveryBrick", "01234567890123456789012345");
             // Nine numbers, the last one negative: the rule counts the entries and accepts a
             // minus sign.
             s.set_string("MG_ScratchCardIndexs", "0,1,2,3,4,5,6,7,-8");
             s.set_string("MG_SignState", "0110000");
             s.set_string("MG_LastSignDate", "2026-01-04 10:00:00");
             s.set_string("MG_ScratchLockDate", "");
         },
         nullptr},
        {"negative gold", [](auto& s) { s.set_int("MG_Gold", -1); }, "the stored 'MG_Gold' is -1, below 0"},
        {"energy over the cap", [](auto& s) { s.set_int("MG_DiceLife", 21); }, "'MG_DiceLife' is 21, outside 0..20"},
        {"background past the last", [](auto& s) { s.set_int("MG_CurrentBgIndex", 4); }, "outside 0..3"},
        {"step past the last brick", [](auto& s) { s.set_int("MG_DiceStep", 26); }, "outside 0..25"},
        {"cash as a text", [](auto& s) { s.set_string("MG_Cash", "5"); }, "'MG_Cash' holds a text, not an int"},
        {"a negative pot", [](auto& s) { s.set_float("currentCash", -0.5f); }, "'currentCash' is -0.5"},
        {"a damaged date", [](auto& s) { s.set_string("MG_WheelLockDate", "yesterday"); },
         "'MG_WheelLockDate' is \"yesterday\", not a date"},
        {"a short board", [](auto& s) { s.set_string("MG_DiceRewardEveryBrick", "0123"); }, "the 26 bricks"},
        {"eight cards", [](auto& s) { s.set_string("MG_ScratchCardIndexs", "1,2,3,4,5,6,7,8"); }, "not nine numbers"},
        {"a sign day of 2", [](auto& s) { s.set_string("MG_SignState", "0200000"); }, "seven days of 0 or 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases write to the same store. Without this, the gold of -1 would still be there
        // when the energy case runs, and the wrong rule could be reported.
        store().delete_all();
        c.write(store());
        auto broken = GameInvariants::check_store(store());
        if (!c.broken) {
            EXPECT_FALSE(broken) << *broken;
        } else {
            // Ends the test before an empty optional is dereferenced on the next line.
            ASSERT_TRUE(broken);
            EXPECT_NE(broken->find(c.broken), std::string::npos) << *broken;
        }
    }
}

class PopQueueInvariantsTest : public GameInvariantsTest {
protected:
    void SetUp() override {
        GameInvariantsTest::SetUp();
        root = scene.root()->create_child("MG_Manager");
        ui = root->add_component<VevozuVuzeve::UI::MG_UIManager>();
        first = AddPanel("MG_PopPanel_Reward");
        second = AddPanel("MG_PopPanel_Tips");
        // Comes after the manager and both panels are in place, so the rules start from a complete
        // scene.
        rules.on_boot(scene);
    }

    // Both panels get the same buttons, so a different answer for the same button name comes from
    // the panel's type or its place on the stack. The close button sits a level deeper than the
    // others, which means a direct child is not the only kind that counts.
    StillPanel* AddPanel(const char* name) {
        engine::Node* n = root->create_child(name);
        n->create_child("body")->create_child("btn_Close");
        n->create_child("btn_Sound");
        n->create_child("btn_claim");
        return n->add_component<StillPanel>();
    }

    engine::Node* root = nullptr;
    VevozuVuzeve::UI::MG_UIManager* ui = nullptr;
    StillPanel* first = nullptr;
    StillPanel* second = nullptr;
};

TEST_F(PopQueueInvariantsTest, NoPopUpTwiceOnTheStack) {
    ui->Panel_Stack = {first, second};
    EXPECT_FALSE(rules.check(scene));
    // The repeated panel is not next to its first entry, so comparing neighbours alone would miss
    // it.
    ui->Panel_Stack = {first, second, first};
    auto broken = rules.check(scene);
    ASSERT_TRUE(broken);
    EXPECT_EQ(*broken, "the pop-up 'MG_PopPanel_Reward' is twice on the pop-up stack (places 0 and 2)");
}

TEST_F(PopQueueInvariantsTest, OneWorkerServesAQueueThatHoldsRequests) {
    // No worker has been started yet, so a single request is enough to break the rule.
    ui->Queue_PopPanel.push_back({14, true});
    auto broken = rules.check(scene);
    ASSERT_TRUE(broken);
    EXPECT_EQ(*broken, "the pop-up queue holds 1 request(s) but no worker serves it");

    ui->Cor_PopPanelTask = ui->start_routine(Forever());
    EXPECT_FALSE(rules.check(scene));
    EXPECT_FALSE(rules.check(scene)); // the same worker, seen again

    // A second worker started while the first still runs.
    ui->Cor_PopPanelTask = ui->start_routine(Forever());
    // Replacing the handle does not stop the first routine, which still runs on the manager. The
    // checks above had already seen it, and that is how two can be told from one.
    broken = rules.check(scene);
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("two pop-up queue workers run at once"), std::string::npos);

    // One that follows a finished one is fine; so is anything after a new boot.
    ui->stop_all_routines();
    rules.on_boot(scene);
    // The request is still queued, so this check passes only because a new worker serves it.
    ui->Cor_PopPanelTask = ui->start_routine(Forever());
    EXPECT_FALSE(rules.check(scene));
}

TEST_F(PopQueueInvariantsTest, CloseAndMainButtonsOfOpenPopUpsMustAnswer) {
    // The answering buttons are each pop-up type's own: the settings drawer's close buttons, the
    // reward pop-up's claim buttons.
    using VevozuVuzeve::UI::MG_PopPanelType;
    // A panel's type comes from this table: the one named MG_PopPanel_Tips is entered as the
    // settings drawer and is judged by that drawer's buttons.
    ui->LoadedPanel_Dic = {{static_cast<int>(MG_PopPanelType::MostRewardPanel), first},
                           {static_cast<int>(MG_PopPanelType::SettingPanel), second}};
    ui->Panel_Stack = {second};
    EXPECT_TRUE(rules.must_answer(*second->node()->find_descendant("btn_Close")));
    EXPECT_FALSE(rules.must_answer(*second->node()->find_descendant("btn_Sound"))); // not a close or main button
    EXPECT_FALSE(rules.must_answer(*second->node()->find_descendant("btn_claim"))); // another pop-up's button
    EXPECT_FALSE(rules.must_answer(*first->node()->find_descendant("btn_Close")));  // not on the stack

    // A video on screen, or the ad service's notice while it waits for one.
    EXPECT_FALSE(rules.waiting_on_video(scene));
    engine::Node* ad = scene.root()->create_child("AdOverlay");
    EXPECT_TRUE(rules.waiting_on_video(scene));
    // The overlay node stays in the scene, so being active is what counts, not merely existing.
    ad->set_active(false);
    EXPECT_FALSE(rules.waiting_on_video(scene));

    engine::Node* service = scene.root()->create_child("Ads");
    auto* ads = service->add_component<VevozuVuzeve::Ads>();
    ads->notice = service->create_child("notice");
    // Hidden first, to show that an ad service without a visible notice excuses nothing.
    ads->notice->set_active(false);
    EXPECT_FALSE(rules.waiting_on_video(scene));
    // The overlay is still inactive, so the notice alone makes the next answer true.
    ads->notice->set_active(true);
    EXPECT_TRUE(rules.waiting_on_video(scene));
}

} // namespace
