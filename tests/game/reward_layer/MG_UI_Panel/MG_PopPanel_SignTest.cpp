// The daily sign-in on its shipped layout: what the cells show for a stored progress, one sign-in
// a calendar day whatever the videos do, and stored progress that no sign-in could have written.
#include "PopPanelTestSupport.h"

#include "reward_layer/MG_UI_Panel/MG_PopPanel_Sign.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Sign_Day.h"

#include <gtest/gtest.h>

#include <string>

using namespace VevozuVuzeve;
using namespace VevozuVuzeve::UI;
using Save::MG_SaveManager;

namespace {

class SignPopupTest : public PopPanelFixture {
protected:
    MG_PopPanel_Sign* Open() {
        ui->ShowPopPanelAsync(MG_PopPanelType::SignPanel);
        frames(20);
        auto* sign = Panel<MG_PopPanel_Sign>(MG_PopPanelType::SignPanel);
        EXPECT_NE(sign, nullptr);
        return sign;
    }
    void Close() {
        ui->ClosePopPanelAsync(MG_PopPanelType::SignPanel);
        frames(20);
    }
    void StoreProgress(int day, const std::string& state, const char* lastSign) {
        store().set_int(MG_SaveManager::Save_CurrentSignDay_Key, day);
        store().set_string(MG_SaveManager::Save_SignState_Key, state);
        store().set_string(MG_SaveManager::Save_LastSignDate, lastSign);
    }
    std::string Cell(MG_PopPanel_Sign* s, int i) const { return s->list_alldays[i]->text_rewardNum->text(); }
    // What the last reward hand-off asked for: type, mode, amount, multiple.
    std::string LastReward() const {
        return std::to_string(static_cast<int>(manager->RewardType)) + " " +
               std::to_string(static_cast<int>(manager->RewardPanelType)) + " " + std::to_string(manager->RewardNum) +
               " x" + MG_PopPanel_Sign::ShowMutiplied(1, manager->RewardMutiple);
    }
};

// Each row: the stored day counter and state, whether today is open, and what the seven cells read.
TEST_F(SignPopupTest, TheCellsShowTheStoredProgress) {
    struct Case {
        const char* name;
        int day;
        const char* state;
        bool open;
        std::array<const char*, 7> texts;
        int today; // the cell with the today background, or -1
    };
    const Case cases[] = {
        {"a new install", 0, "0000000", true, {"2000", "?", "2000", "2000", "?", "?", "?"}, 0},
        {"day 1 by video", 1, "1000000", false, {"6000", "?", "2000", "2000", "?", "?", "?"}, -1},
        {"day 2 by the link", 2, "1000000", true, {"6000", "1.00", "2000", "2000", "?", "?", "?"}, 2},
        {"days 3 and 4 by video", 4, "1011000", true, {"6000", "1.00", "3000", "10000", "?", "?", "?"}, 4},
        {"six days, day 6 by video", 6, "1011011", true, {"6000", "1.00", "3000", "10000", "1.00", "1.50", "?"}, 6},
        {"the eighth sign-in", 7, "1010101", true, {"?", "?", "?", "?", "?", "?", "?"}, 0},
        {"the tenth, day 8 by video", 9, "1010101", true, {"5", "1", "?", "?", "?", "?", "?"}, 2},
        {"fourteen days", 14, "1111111", true, {"?", "?", "?", "?", "?", "?", "?"}, 0},
    };
    MG_PopPanel_Sign* sign = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Close();
        StoreProgress(c.day, c.state, c.open ? "2026-01-04 20:00:00" : "2026-01-05 08:00:00");
        sign = Open();
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(Cell(sign, i), c.texts[i]) << "cell " << i + 1;
            const bool today = i == c.today;
            const engine::Sprite* bg = sign->list_alldays[i]->img_bg->sprite();
            EXPECT_EQ(bg == sign->sp_todayBg || bg == sign->sp_today7Bg, today) << "cell " << i + 1;
            EXPECT_EQ(sign->list_alldays[i]->go_sure->active_self(), bg == sign->sp_yestodayBg) << "cell " << i + 1;
        }
        const bool later = c.day >= 7;
        EXPECT_EQ(sign->list_alldays[6]->img_rewardIcon->sprite(), later ? sign->sp_scratchTicket : sign->sp_reawrd7);
        EXPECT_EQ(sign->list_alldays[0]->img_rewardIcon->sprite(), later ? sign->sp_scratchTicket : sign->sp_gold);
    }
}

TEST_F(SignPopupTest, ANewInstallSignsDayOneForTwoThousandOrSixThousandByVideo) {
    MG_PopPanel_Sign* sign = Open();
    EXPECT_EQ(sign->cg_nothanks->alpha(), 0.0f) << "the link waits a second";
    frames(90);
    EXPECT_EQ(sign->cg_nothanks->alpha(), 1.0f);
    Tap(sign->btn_Sign);
    EXPECT_EQ(LastReward(), "0 3 2000 x3") << "gold, free multiple claim, 2000 x 3";
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 1);
    EXPECT_EQ(MG_SaveManager::SignState(), "1000000");
    EXPECT_FALSE(manager->Get_Save_WetherSign());
    frames(30);
    EXPECT_FALSE(IsOnStack(sign));
}

TEST_F(SignPopupTest, TheLinkPaysOnceWithoutAVideo) {
    MG_PopPanel_Sign* sign = Open();
    frames(90);
    Tap(sign->btn_Nothanks);
    EXPECT_TRUE(ads.requests.empty());
    EXPECT_EQ(LastReward(), "0 3 2000 x1");
    EXPECT_EQ(MG_SaveManager::SignState(), "0000000");
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 1);
}

// The ways a second payment could arrive on the same day: the video of an opening already closed
// by the link, the same video answering twice, a video of an earlier opening paying into a later
// one on a signed day. Each pays nothing and leaves the day counter alone.
TEST_F(SignPopupTest, LateOrRepeatedVideosDoNotSignTwice) {
    ads.answer = Answer::NoFill;
    MG_PopPanel_Sign* sign = Open();
    frames(90);
    Tap(sign->btn_Sign); // the video does not come (yet)
    ASSERT_EQ(ads.unpaid.size(), 1u);
    Tap(sign->btn_Nothanks);
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 1);
    frames(30);
    const int rewardNum = manager->RewardNum;
    const float rewardMutiple = manager->RewardMutiple;

    ads.unpaid[0](); // the first video ends after all
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 1);
    EXPECT_EQ(MG_SaveManager::SignState(), "0000000");
    EXPECT_EQ(manager->RewardMutiple, rewardMutiple);
    EXPECT_EQ(manager->RewardNum, rewardNum);

    // Opened again the same day, the old callback still pays nothing.
    sign = Open();
    ads.unpaid[0]();
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 1);

    // A video that answers twice on an open day signs once.
    Close();
    set_clock("2026-01-06 09:00:00");
    sign = Open();
    frames(90);
    Tap(sign->btn_Sign);
    ASSERT_EQ(ads.unpaid.size(), 2u);
    sign->OnAdCallback();
    sign->OnAdCallback();
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 2);
    EXPECT_EQ(MG_SaveManager::SignState(), "0100000");
    EXPECT_TRUE(Logged("the video paid after today was signed"));
}

TEST_F(SignPopupTest, ASignedDayShowsTheControlsAtOnceAndTheButtonOnlyTellsSo) {
    StoreProgress(1, "1000000", "2026-01-05 07:00:00");
    MG_PopPanel_Sign* sign = Open();
    EXPECT_EQ(sign->cg_nothanks->alpha(), 1.0f);
    EXPECT_EQ(sign->img_close->color(), engine::Color::white());
    Tap(sign->btn_Sign);
    EXPECT_TRUE(ads.requests.empty());
    EXPECT_EQ(manager->str_Tips, "You have signed today.");
    frames(30);
    EXPECT_FALSE(IsOnStack(sign));
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 1);
}

TEST_F(SignPopupTest, AClockSetBackKeepsTheDayShut) {
    StoreProgress(3, "1010000", "2026-01-08 09:00:00");
    MG_PopPanel_Sign* sign = Open();
    frames(90);
    Tap(sign->btn_Nothanks);
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 3);
    EXPECT_EQ(manager->str_Tips, "You have signed today.");
}

// Stored progress that no sign-in writes is put right (and logged) before the calendar uses it.
TEST_F(SignPopupTest, DamagedProgressIsRepairedAndLogged) {
    struct Case {
        const char* name;
        int day;
        const char* state;
        int dayAfter;
        const char* stateAfter;
    };
    const Case cases[] = {
        {"a short state", 2, "10", 2, "1000000"},
        {"a long state", 2, "101010101", 2, "1010101"},
        {"a state with other letters", 2, "1x1?000", 2, "1010000"},
        {"an empty state", 2, "", 2, "0000000"},
        {"a negative day counter", -4, "1000000", 0, "1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        StoreProgress(c.day, c.state, "2026-01-04 20:00:00");
        EXPECT_EQ(MG_PopPanel_Sign::ReadSignDay(), c.dayAfter);
        EXPECT_EQ(MG_PopPanel_Sign::ReadSignState(), c.stateAfter);
        EXPECT_EQ(MG_SaveManager::LastSignDay(), c.dayAfter) << "written back";
        EXPECT_EQ(MG_SaveManager::SignState(), c.stateAfter) << "written back";
        EXPECT_TRUE(Logged("Error : stored"));
    }
    // A negative counter signs day 1 next, and pays it.
    MG_PopPanel_Sign* sign = Open();
    EXPECT_EQ(Cell(sign, 0), "2000");
    frames(90);
    Tap(sign->btn_Nothanks);
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 1);
    EXPECT_EQ(LastReward(), "0 3 2000 x1");
}

TEST_F(SignPopupTest, LaterDaysPayScratchTicketsAndDaySevenPaysFiveDollars) {
    StoreProgress(6, "0000000", "2026-01-04 20:00:00");
    MG_PopPanel_Sign* sign = Open();
    frames(90);
    Tap(sign->btn_Sign);
    EXPECT_EQ(manager->RewardType, MG_RewardType::Cash);
    EXPECT_EQ(TruncatedAmount(manager->RewardMutiple, manager->RewardNum), 500);
    frames(60);
    ui->ClosePopPanelAsync(MG_PopPanelType::CashRewardPanel);
    frames(30);

    set_clock("2026-01-06 09:00:00");
    sign = Open();
    frames(90);
    Tap(sign->btn_Sign);
    EXPECT_EQ(LastReward(), "8 3 1 x5") << "one scratch ticket times five";
    EXPECT_EQ(MG_SaveManager::SignState(), "1000001") << "the eighth sign-in takes the first character again";
}

TEST(SignTextTest, MultipliedGoldReadsInItsShortestForm) {
    EXPECT_EQ(MG_PopPanel_Sign::ShowMutiplied(2000, 3), "6000");
    EXPECT_EQ(MG_PopPanel_Sign::ShowMutiplied(2000, 1.5f), "3000");
    EXPECT_EQ(MG_PopPanel_Sign::ShowMutiplied(2000, 5), "10000");
    EXPECT_EQ(MG_PopPanel_Sign::ShowMutiplied(101, 1.5f), "151.5");
}

} // namespace
