// The shop on its shipped layout: each row's progress against its target, the tips of the get
// buttons that never exchange anything, the top bar on tall screens and Plinko after closing.
#include "PopPanelTestSupport.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Shop.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Shop_Item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VevozuVuzeve;
using namespace VevozuVuzeve::UI;
using Save::MG_SaveManager;

namespace {

// Undoes the two global changes its tests make, the screen size and the Plinko callback, so that
// neither reaches the next test.
class ShopPopupTest : public PopPanelFixture {
protected:
    void TearDown() override {
        engine::set_screen_size(m_screen);
        // One test stores a lambda here that captures a vector local to its body. That vector is
        // gone by now, so the hook is cleared before the base class tears down the panels.
        MG_MenuPanel::PlinkoSetDroppable = nullptr;
        PopPanelFixture::TearDown();
    }
    // Showing is asynchronous, so five frames run before the panel is looked up. A missing panel
    // is recorded as a failure, yet null is still returned: EXPECT does not stop a test, only an
    // ASSERT in the caller does.
    MG_PopPanel_Shop* Open() {
        ui->ShowPopPanelAsync(MG_PopPanelType::ShopPanel);
        frames(5);
        auto* shop = Panel<MG_PopPanel_Shop>(MG_PopPanelType::ShopPanel);
        EXPECT_NE(shop, nullptr);
        return shop;
    }
    // Read while the fixture object is built, before a test body can change the size, so it holds
    // the value to restore.
    engine::Vec2 m_screen = engine::screen_size();
};

TEST_F(ShopPopupTest, EachRowShowsItsBalanceAgainstItsTarget) {
    // Cash is kept in hundredths, so 123456 reads as 1234.56 in its row. The other balances are
    // shown as the whole numbers stored here.
    MG_SaveManager::set_Cash(123456);
    MG_SaveManager::set_Diamond(2500000);
    MG_SaveManager::set_DiceToken(100);
    MG_SaveManager::set_SpecialToken_777(15);
    MG_SaveManager::set_SpecialToken_Fruits(1000);
    MG_PopPanel_Shop* shop = Open();
    struct Row {
        MG_PopPanel_Shop_Item* item;
        const char* des;
        const char* progress;
        float bar;
    };
    // The bar is the balance divided by the target, held at 1. 2500000 / 5000000 gives 0.5 and 15
    // / 150 gives 0.1, while 1000 / 200 would be 5 and stays at 1.0. The text is not capped and
    // keeps the full balance.
    const Row rows[] = {
        {shop->item0, "5M Gems=$25", "<color=#FF780E>2500000</color>/5000000", 0.5f},
        {shop->item1, "500 Dollar=$50", "<color=#FF780E>1234.56</color>/500", 1.0f},
        {shop->item2, "100 Cards=$100", "<color=#FF780E>100</color>/100", 1.0f},
        {shop->item3, "150 Lukcy=$500", "<color=#FF780E>15</color>/150", 0.1f},
        {shop->item4, "200 Fruits=$1,000", "<color=#FF780E>1000</color>/200", 1.0f},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.item, nullptr);
        EXPECT_EQ(r.item->text_des->text(), r.des);
        EXPECT_EQ(r.item->text_progress->text(), r.progress);
        EXPECT_FLOAT_EQ(r.item->slider_progress->value(), r.bar) << r.des;
        EXPECT_FALSE(r.item->slider_progress->interactable()) << "the bars are not for dragging";
    }
    EXPECT_EQ(shop->item0->img_icon->sprite(), shop->sp_diamond);
    EXPECT_EQ(shop->item4->img_rewardIcon->sprite(), shop->sp_amazon10000);
    EXPECT_NE(shop->sp_amazon10000, nullptr);
}

TEST_F(ShopPopupTest, BalancesAreReadAgainOnEveryOpening) {
    MG_PopPanel_Shop* shop = Open();
    EXPECT_EQ(shop->item1->text_progress->text(), "<color=#FF780E>0.00</color>/500");
    ui->ClosePopPanelAsync(MG_PopPanelType::ShopPanel);
    frames(5);
    // Seven hundredths, so the second opening must show 0.07 in place of the 0.00 seen before.
    MG_SaveManager::set_Cash(7);
    shop = Open();
    EXPECT_EQ(shop->item1->text_progress->text(), "<color=#FF780E>0.07</color>/500");
    EXPECT_FLOAT_EQ(shop->item1->slider_progress->value(), 0.07f / 500.0f);
}

// Nothing is ever exchanged; the tip tells a player short of the target that money is short, and
// one at or over it that exchanging is not available.
TEST_F(ShopPopupTest, GetButtonsExchangeNothingAndTellTheTruthAboutTheBalance) {
    // The balances sit close to their targets: cash exactly on 500, diamonds one below 5000000 and
    // the 777 tokens one above 150. The rows of buttons 2 and 4 keep the fixture's own balances,
    // which fall short.
    MG_SaveManager::set_Cash(50000); // exactly 500.00
    MG_SaveManager::set_Diamond(4999999);
    MG_SaveManager::set_SpecialToken_777(151);
    MG_PopPanel_Shop* shop = Open();
    const std::pair<engine::Button*, const char*> presses[] = {
        {shop->btn_get0, "Not enough money to exchange."}, {shop->btn_get1, "Exchange is not available."},
        {shop->btn_get2, "Not enough money to exchange."}, {shop->btn_get3, "Exchange is not available."},
        {shop->btn_get4, "Not enough money to exchange."},
    };
    for (const auto& [button, tip] : presses) {
        // The same tip is expected from several buttons, so an old one left in place could hide a
        // press that wrote nothing.
        manager->str_Tips.clear();
        Tap(button);
        EXPECT_EQ(manager->str_Tips, tip);
        EXPECT_FLOAT_EQ(manager->time_Tips, 1.0f);
    }
    EXPECT_EQ(MG_SaveManager::Cash(), 50000);
    EXPECT_EQ(MG_SaveManager::Diamond(), 4999999);
    EXPECT_EQ(MG_SaveManager::SpecialToken_777(), 151);
    // One click for each of the five presses, whichever tip it led to.
    EXPECT_EQ(ClickSounds(), 5);
}

// One screen size, and whether the bar is expected at y 0 instead of the 87 it has on shorter
// screens.
struct ScreenCase {
    float width, height;
    bool moved;
};

class ShopScreenTest : public ShopPopupTest, public ::testing::WithParamInterface<ScreenCase> {};

// Integer division of height by width decides: 2159 / 1080 is 1, 2160 / 1080 is 2.
TEST_P(ShopScreenTest, TheTopBarMovesOnlyOnScreensTwiceAsTallAsWide) {
    const ScreenCase c = GetParam();
    // Set before opening, so the shop already meets this size when it places its top bar.
    engine::set_screen_size({c.width, c.height});
    MG_PopPanel_Shop* shop = Open();
    ASSERT_NE(shop, nullptr);
    const engine::Vec2 at = shop->rect_Top->anchored_position();
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, c.moved ? 0.0f : 87.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShopScreenTest,
                         ::testing::Values(ScreenCase{1080, 1920, false}, ScreenCase{1080, 2159, false},
                                           ScreenCase{1080, 2160, true}, ScreenCase{1080, 2400, true}),
                         [](const auto& info) {
                             // Gives names such as 1080x2159. Without the casts to_string would
                             // write 1080.000000, and a point is not allowed in a test name.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

TEST_F(ShopPopupTest, ClosingLetsPlinkoDropAgain) {
    std::vector<bool> switches;
    // Recording each call lets the check below prove the count as well as the value: one call,
    // with true.
    MG_MenuPanel::PlinkoSetDroppable = [&](bool on) { switches.push_back(on); };
    MG_PopPanel_Shop* shop = Open();
    Tap(shop->btn_back);
    frames(5);
    EXPECT_FALSE(IsOnStack(shop));
    EXPECT_EQ(switches, std::vector<bool>{true});
    // The closed panel can still be asked for its node: closing takes it off the stack and leaves
    // it fully transparent.
    EXPECT_EQ(engine::effective_alpha(shop->node()), 0.0f);
}

TEST(ShopItemTest, ProgressNumbersAreDecimalsWithAPoint) {
    const std::pair<const char*, double> good[] = {{"0", 0}, {"12.34", 12.34}, {"1234.56", 1234.56}, {"-5", -5}};
    for (const auto& [text, value] : good) {
        // None of the expected values is -1, so a parser that reports success without writing its
        // result fails here.
        double parsed = -1;
        EXPECT_TRUE(MG_PopPanel_Shop_Item::ParseDecimal(text, parsed)) << text;
        EXPECT_DOUBLE_EQ(parsed, value) << text;
    }
    // The whole text has to be a plain decimal. An exponent, a comma, a trailing sign and an empty
    // text are all refused, not read up to the first odd character.
    for (const char* bad : {"", "12,34", "1e3", "12.34$", "abc"}) {
        double parsed = 0;
        EXPECT_FALSE(MG_PopPanel_Shop_Item::ParseDecimal(bad, parsed)) << bad;
    }
}

} // namespace
