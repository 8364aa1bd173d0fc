// The dice slot machine and the energy purchase over their shipped layouts.
#include "game/reward_layer/MG_UI_Panel/DiceTestSupport.h"

#include "engine/ui/EventSystem.h"
#include "reward_layer/MG_GameConfig/MG_DiceSlotsSymbols.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_BuyEnergy.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_DiceSlots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using VevozuVuzeve::UI::MG_PopPanel_BuyEnergy;
using VevozuVuzeve::UI::MG_PopPanel_DiceSlots;
using VevozuVuzeve::UI::MG_PopPanelType;
using VevozuVuzeve::UI::MG_SlotReels;

namespace {

// Plays the slot machine and the energy purchase by calling their button handlers and stepping
// frames, with one test sending real pointer events. A test first rigs the jackpot table, then
// opens the machine and runs frames until the reels have stopped. What a reel shows is read from
// its texture offset, and what follows from the stack, the trace and the log. Rewarded videos wait
// in a held ad service until the test releases them, so the time between request and reward is
// under its control. Several checks count frames of 1/60 s, so extra frames in a helper would
// shift them.
class DiceSlotsTest : public DiceFixture {
protected:
    // The held service is installed after the base set-up, so nothing done there can replace it.
    void SetUp() override {
        DiceFixture::SetUp();
        VevozuVuzeve::MG_AdService::SetCurrent(&held);
    }
    // The current ad service points at a member of this fixture, so it is cleared before the
    // fixture goes away. Otherwise the pointer would be left dangling.
    void TearDown() override {
        VevozuVuzeve::MG_AdService::SetCurrent(nullptr);
        DiceFixture::TearDown();
    }

    template <typename Panel> Panel* Open(MG_PopPanelType type) {
        ui->ShowPopPanelAsync(type);
        frames(10);
        auto found = ui->LoadedPanel_Dic.find(static_cast<int>(type));
        // Null means either that the panel was not loaded or that it has another type. The
        // dictionary keeps ownership, so callers must not delete the result.
        return found == ui->LoadedPanel_Dic.end() ? nullptr : dynamic_cast<Panel*>(found->second.get());
    }
    bool OnStack(const VevozuVuzeve::UI::MG_UIBase* panel) const {
        return std::find(ui->Panel_Stack.begin(), ui->Panel_Stack.end(), panel) != ui->Panel_Stack.end();
    }
    // Every spin of the jackpot table at the player's level: nothing, or this gold or cash amount.
    void Rig(float no, int gold, int cash) {
        // All entries get the same values, so the player's level makes no difference. Rig(1, 0, 0)
        // makes a spin lose, while Rig(0, 5000, 0) leaves 5000 gold as the one possible outcome.
        for (auto& e : manager->MG_Config->MG_Dice_JackpotConfigs) {
            e.noRewardRate = no;
            e.goldRewardRate = gold ? 1 : 0;
            e.cashRewardRate = cash ? 1 : 0;
            // A pool is not left empty even when its rate is 0: an unused one holds 500 gold or 5
            // cash. The single multiplier 2 is what appears as "x2.0" in the traces.
            e.goldPool = {gold ? gold : 500};
            e.cashPool = {cash ? cash : 5};
            e.mutiplePool = {2};
        }
    }
    // A reel shows its symbol by shifting its texture, so equal vertical offsets mean equal
    // symbols.
    static float Y(const engine::Image* reel) { return reel->texture_offset().y; }
    void RunSpin(MG_PopPanel_DiceSlots* slots) {
        // The loop ends when the reels have stopped or the spin is over, and the limit of 600
        // frames, ten seconds, keeps a reel that does not stop from hanging the test.
        for (int i = 0; i < 600 && slots->isSpining && !slots->Reels().AllStopped(); ++i)
            frames(1);
        frames(40); // the last half second with the "again" label, then the outcome
    }

    shell_test::DeferredAds held; // rewarded videos pay only when the test says so, as a slow video network would
};

TEST_F(DiceSlotsTest, EnteringShowsSevensAndTheSpinLabelAndTheLabelSinksWhileHeld) {
    auto* slots = Open<MG_PopPanel_DiceSlots>(MG_PopPanelType::DiceSlotsPanel);
    ASSERT_NE(slots, nullptr);
    for (engine::Image* reel : {slots->img_L, slots->img_M, slots->img_R})
        EXPECT_FLOAT_EQ(Y(reel), MG_PopPanel_DiceSlots::SevenOffset);
    EXPECT_EQ(slots->img_buttonText->sprite(), slots->sp_spin);
    EXPECT_FLOAT_EQ(slots->text_nothanks->color().a, 0);
    EXPECT_FALSE(slots->text_nothanks->raycast_target());

    // The spin label follows the finger through the button's press and release notifications.
    engine::EventSystem events(scene);
    const engine::Vec3 world = slots->btn_Spin->node()->world_position();
    const engine::Vec2 at = engine::world_to_canvas({world.x, world.y});
    // An injected event has no effect until process_now delivers it, so press and release are
    // processed separately and the label can be checked between them.
    events.inject(engine::PointerPhase::Down, at);
    events.process_now();
    // The label moves from 15 down to -11 while the button is held. The parentheses around the
    // Vec3 are needed because the preprocessor would split the macro argument at the commas inside
    // the braces.
    EXPECT_EQ(slots->img_buttonText->node()->local_position(), (engine::Vec3{0, -11, 0}));
    events.inject(engine::PointerPhase::Up, at);
    events.process_now();
    EXPECT_EQ(slots->img_buttonText->node()->local_position(), (engine::Vec3{0, 15, 0}));
}

TEST_F(DiceSlotsTest, LosingSpinsNeverShowThreeEqualSymbolsAndLaterSpinsNeedAVideo) {
    Rig(1, 0, 0);
    auto* slots = Open<MG_PopPanel_DiceSlots>(MG_PopPanelType::DiceSlotsPanel);
    ASSERT_NE(slots, nullptr);
    // The first spin is free: the request list is still empty after this press and the two ignored
    // ones.
    slots->OnSpinButtonClick();
    EXPECT_TRUE(slots->isSpining);
    slots->OnSpinButtonClick(); // ignored while the reels run
    slots->OnNothanksClick();   // so is the no-thanks control
    EXPECT_TRUE(held.requests.empty());
    RunSpin(slots);
    EXPECT_FALSE(slots->isSpining);
    EXPECT_EQ(slots->img_buttonText->sprite(), slots->sp_adAgain);
    EXPECT_TRUE(OnStack(slots)) << "a loss keeps the machine open";

    // Many video spins: never three equal symbols, and each lands exactly on a strip symbol.
    for (int spin = 0; spin < 40; ++spin) {
        // From the second spin on, a press only asks for a video and the reels start when
        // held.Reward() pays it. The count in the request stays at 1 in all 40 rounds, as each
        // request is paid before the next press.
        slots->OnSpinButtonClick();
        ASSERT_EQ(held.requests.back(), "RV dice slots extra spin 1");
        held.Reward();
        ASSERT_TRUE(slots->isSpining);
        RunSpin(slots);
        const float l = Y(slots->img_L), m = Y(slots->img_M), r = Y(slots->img_R);
        // Two equal symbols are allowed on a loss, three are not. Exact float comparison works
        // because the reels end on the very values of the offset table, which the next check
        // confirms.
        EXPECT_FALSE(l == m && m == r) << "spin " << spin;
        for (float y : {l, m, r})
            EXPECT_TRUE(std::any_of(MG_PopPanel_DiceSlots::dic_name_offsetY.begin(),
                                    MG_PopPanel_DiceSlots::dic_name_offsetY.end(),
                                    [y](const auto& s) { return s.second == y; }));
    }
}

TEST_F(DiceSlotsTest, AWinClosesTheMachineIntoTheRewardPopUp) {
    struct Case {
        int gold, cash;
        const char* reward;
        const char* symbol;
    };
    for (const Case& c : {Case{5000, 0, "enter Reward AdRandom Gold 5000 x2.0", "Gold5000"},
                          Case{0, 25, "enter CashReward", "Cash25"},
                          // No symbol for 3000: logged, shown as the largest gold symbol below, paid in full.
                          Case{3000, 0, "enter Reward AdRandom Gold 3000 x2.0", "Gold1000"}}) {
        SCOPED_TRACE(c.reward);
        // Each case gets a fresh fixture inside one test. The calls stay paired: this TearDown
        // closes the SetUp made by the framework, and the framework's last TearDown closes the
        // SetUp of the final case.
        TearDown();
        SetUp();
        Rig(0, c.gold, c.cash);
        auto* slots = Open<MG_PopPanel_DiceSlots>(MG_PopPanelType::DiceSlotsPanel);
        ASSERT_NE(slots, nullptr);
        // The lock is set after the opening, so the check at the end can pass only if the closing
        // releases it. The trace is cleared for the same reason, leaving just what the spin
        // causes.
        manager->canChangeGame = false;
        clear_trace();
        slots->OnSpinButtonClick();
        RunSpin(slots);
        // The offset is dereferenced without a check, so a symbol named in the cases has to exist
        // in the table. For 3000 gold the reels show Gold1000 while the trace still reports the
        // full 3000.
        const float shown = *MG_PopPanel_DiceSlots::OffsetOf(c.symbol);
        for (engine::Image* reel : {slots->img_L, slots->img_M, slots->img_R})
            EXPECT_FLOAT_EQ(Y(reel), shown);
        frames(30);
        EXPECT_FALSE(OnStack(slots));
        EXPECT_TRUE(traced(c.reward)) << c.reward;
        EXPECT_TRUE(manager->canChangeGame) << "closing after a win releases the game lock";
        // This checks both directions: the missing key must be logged for 3000 gold and must not
        // be logged for the amounts that have a symbol.
        EXPECT_EQ(log.contains("key is not exist in dict. key : Gold3000"), c.gold == 3000);
    }
}

TEST_F(DiceSlotsTest, TheNoThanksControlFadesInAfterALossAndLeavesThroughAnInterstitial) {
    Rig(1, 0, 0);
    auto* slots = Open<MG_PopPanel_DiceSlots>(MG_PopPanelType::DiceSlotsPanel);
    ASSERT_NE(slots, nullptr);
    slots->OnSpinButtonClick();
    // RunSpin is not used here, as its 40 fixed frames would eat into the invisible second. The
    // loop stops on the frame that ends the spin, and the fade is timed from there.
    for (int i = 0; i < 600 && slots->isSpining; ++i)
        frames(1);
    frames(59);
    EXPECT_FLOAT_EQ(slots->text_nothanks->color().a, 0) << "invisible for a second";
    // 59 + 16 = 75 frames, a quarter of a second beyond the invisible second, so the label must be
    // part way in. After 20 more, 95 frames in all, it is opaque and takes touches.
    frames(16);
    const float half = slots->text_nothanks->color().a;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.8f);
    EXPECT_FALSE(slots->text_nothanks->raycast_target());
    frames(20);
    EXPECT_FLOAT_EQ(slots->text_nothanks->color().a, 1);
    EXPECT_TRUE(slots->text_nothanks->raycast_target());

    clear_trace();
    // The interstitial is recorded but needs no held.Reward(): the machine leaves without waiting
    // for a payment.
    slots->OnNothanksClick();
    EXPECT_EQ(held.requests.back(), "IV dice slots nothanks");
    frames(30);
    EXPECT_FALSE(OnStack(slots));
    EXPECT_TRUE(traced("menu guide")) << "leaving without a gift checks the menu's guide";
}

TEST_F(DiceSlotsTest, ALateVideoDoesNotSpinAClosedMachine) {
    Rig(1, 0, 0);
    auto* slots = Open<MG_PopPanel_DiceSlots>(MG_PopPanelType::DiceSlotsPanel);
    ASSERT_NE(slots, nullptr);
    slots->OnSpinButtonClick();
    RunSpin(slots);
    slots->OnSpinButtonClick(); // asks for a video that does not come yet
    ASSERT_EQ(held.pending.size(), 1u);
    // The machine stays idle while the video is outstanding, and these frames give the no-thanks
    // control time to appear before it is used.
    frames(100);
    slots->OnNothanksClick();
    frames(30);
    ASSERT_FALSE(OnStack(slots));
    // The reward arrives for a machine that has left the stack. It must be dropped with a log
    // line, because starting the reels would leave a closed panel spinning.
    held.Reward();
    EXPECT_FALSE(slots->isSpining);
    EXPECT_TRUE(log.contains("the ad came back after the pop-up had closed"));

    // Opened again, it starts fresh: free spin, sevens, spin label.
    slots = Open<MG_PopPanel_DiceSlots>(MG_PopPanelType::DiceSlotsPanel);
    ASSERT_NE(slots, nullptr);
    // The earlier opening had used up its free spin, so this shows that the need for a video is
    // reset on opening and not carried over.
    EXPECT_FALSE(slots->needAd);
    EXPECT_EQ(slots->img_buttonText->sprite(), slots->sp_spin);
    EXPECT_FLOAT_EQ(Y(slots->img_R), MG_PopPanel_DiceSlots::SevenOffset);
}

TEST(DiceSlotsSymbols, EveryAmountTheConfigurationMayPayHasItsSymbol) {
    using namespace VevozuVuzeve::GameConfig;
    // The configured amounts and the symbol table are kept apart and joined by a name such as
    // "Gold500". An amount added to one without the other fails here.
    for (int amount : MG_DiceSlots_GoldSymbols)
        EXPECT_TRUE(MG_PopPanel_DiceSlots::OffsetOf("Gold" + std::to_string(amount))) << amount;
    for (int amount : MG_DiceSlots_CashSymbols)
        EXPECT_TRUE(MG_PopPanel_DiceSlots::OffsetOf("Cash" + std::to_string(amount))) << amount;
    struct Case {
        bool gold;
        int amount;
        const char* shown;
        bool exact;
    };
    // An amount without its own symbol takes the largest one below it: 7000 gives Gold5000 and 30
    // gives Cash25. Below the smallest symbol there is nothing to round down to, so 100 gives
    // Gold500 and 1 gives Cash5.
    for (const Case& c : {Case{true, 500, "Gold500", true}, Case{true, 7000, "Gold5000", false},
                          Case{true, 100, "Gold500", false}, Case{false, 30, "Cash25", false},
                          Case{false, 1, "Cash5", false}, Case{false, 100, "Cash100", true}}) {
        // The flag starts as the opposite of the expected value, so the check fails if SymbolFor
        // leaves it unwritten.
        bool exact = !c.exact;
        EXPECT_EQ(MG_PopPanel_DiceSlots::SymbolFor(c.gold, c.amount, exact), c.shown);
        EXPECT_EQ(exact, c.exact);
    }
}

TEST_F(DiceSlotsTest, TheEnergyPurchaseClosesOnlyAfterItsControlAppearedAndCapsTheEnergy) {
    SaveManager::set_DiceLife(15);
    ui->ShowPopPanelAsync(MG_PopPanelType::BuyDiceEnergy);
    // Just one frame runs before the lookup, so that the timing below can count from the opening.
    // 1 + 92 = 93 frames are 1.55 s, and 9 more make 1.7 s, past the 1.6 s at which the control
    // comes alive.
    frames(1);
    // The at() call throws if the panel is not loaded after that one frame, which fails the test
    // before the null check is reached.
    auto* energy = dynamic_cast<MG_PopPanel_BuyEnergy*>(ui->LoadedPanel_Dic.at(11).get());
    ASSERT_NE(energy, nullptr);
    // 0.1 s pop-in, 1 s invisible, 0.5 s fade: dead until 1.6 s after opening.
    frames(92);
    EXPECT_FALSE(energy->img_Close->raycast_target()) << "1.55 s: not yet";
    EXPECT_LT(energy->img_Close->color().a, 1);
    frames(9);
    EXPECT_TRUE(energy->img_Close->raycast_target());
    EXPECT_EQ(energy->img_Close->color(), engine::Color::white());

    energy->OnBuyClick();
    EXPECT_EQ(held.requests.back(), "RV buy dice energy 1");
    held.Reward();
    EXPECT_EQ(SaveManager::DiceLife(), 20) << "15 + 10 stops at 20";
    frames(30);
    EXPECT_FALSE(OnStack(energy));
    held.Reward();
    EXPECT_EQ(SaveManager::DiceLife(), 20);
}

} // namespace
