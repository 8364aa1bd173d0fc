// The persisted player state: new-player defaults, write rules, daily resets, array texts, damaged
// values and flushes. Keys are spelled out because those texts already sit in players' stores.
#include "reward_layer/MG_SaveManager.h"

#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using VevozuVuzeve::Save::MG_SaveManager;
using engine::LogLevel;

namespace {

class MG_SaveManagerTest : public GameFixture {
protected:
    engine::DateTime date(const char* text) const { return *engine::DateTime::parse(text); }
};

TEST_F(MG_SaveManagerTest, FreshStoreReadsTheNewPlayerDefaults) {
    EXPECT_EQ(MG_SaveManager::Gold(), 0);
    EXPECT_EQ(MG_SaveManager::Cash(), 0);
    EXPECT_EQ(MG_SaveManager::DiceLife(), 20);
    EXPECT_EQ(MG_SaveManager::ScratchTickets(), 20);
    EXPECT_EQ(MG_SaveManager::SignState(), "0000000");
    EXPECT_TRUE(MG_SaveManager::MusicOn());
    EXPECT_TRUE(MG_SaveManager::SoundOn());
    EXPECT_FALSE(MG_SaveManager::PackB());
    EXPECT_TRUE(MG_SaveManager::FirstCome());
    EXPECT_FALSE(MG_SaveManager::HasRateus());
    EXPECT_FALSE(MG_SaveManager::GuidDice());
    EXPECT_EQ(MG_SaveManager::ScratchCardRewardNum(), 200);
    EXPECT_EQ(MG_SaveManager::ScratchCardRewardType(), -1);
    EXPECT_EQ(MG_SaveManager::WheelLockTimeIndex(), -1);
    EXPECT_EQ(MG_SaveManager::Current_GamePanel(), 1);
    EXPECT_EQ(MG_SaveManager::BallCount(), 30);
    EXPECT_EQ(MG_SaveManager::NewGame(), 1);
    EXPECT_EQ(MG_SaveManager::DiceNextGiftTime(), 2);
    EXPECT_EQ(MG_SaveManager::ScratchRewardCashAsTimeIndex(), 2);
    EXPECT_EQ(MG_SaveManager::DiceCurrentStep(), 0);
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 0);
    EXPECT_EQ(MG_SaveManager::TotalPlayTimes(), 0);
    EXPECT_FALSE(MG_SaveManager::DiceRewardEveryBrick());
    EXPECT_FALSE(MG_SaveManager::ScratchCardIndexs());
    // Plain reads of a new player leave the store empty.
    for (const char* key : {"MG_Gold", "MG_DiceLife", "MG_SignState", "MG_MusicOn", "MG_FirstCome", "MG_GamePanel"})
        EXPECT_FALSE(store().has_key(key)) << key;
}

TEST_F(MG_SaveManagerTest, FreshReadsThatWriteBack) {
    EXPECT_FALSE(store().has_key("MG_WheelTicket"));
    EXPECT_EQ(MG_SaveManager::WheelTickets(), 15);
    EXPECT_EQ(store().get_int("MG_WheelTicket", 0), 15);
    EXPECT_EQ(store().get_string("MG_WheelLastUseDate", ""), "2026-01-05 10:00:00");

    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 30);
    EXPECT_EQ(store().get_int("MG_TodayExtraTimes", 0), 30);
    EXPECT_FALSE(store().has_key("MG_LastGetExtraDate"));

    // A new player counts as having signed in yesterday, so today's sign-in is open.
    EXPECT_EQ(MG_SaveManager::LastSignDate().to_string(), "2026-01-04 10:00:00");
    EXPECT_EQ(store().get_string("MG_LastSignDate", ""), "2026-01-04 10:00:00");
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 0);

    EXPECT_EQ(MG_SaveManager::LastRevertEnergyDate().to_string(), "2026-01-05 10:00:00");
    EXPECT_EQ(store().get_string("MG_DiceLastRevertEnergyDate", ""), "2026-01-05 10:00:00");
    advance_clock(90);
    EXPECT_EQ(MG_SaveManager::LastRevertEnergyDate().to_string(), "2026-01-05 10:00:00");

    // Lock dates read as "now" but are not stored until a lock is recorded.
    EXPECT_EQ(MG_SaveManager::ScratchLockDate().to_string(), "2026-01-05 10:01:30");
    EXPECT_EQ(MG_SaveManager::SlotsLockDate().to_string(), "2026-01-05 10:01:30");
    EXPECT_EQ(MG_SaveManager::WheelLastLockDate().to_string(), "2026-01-05 10:01:30");
    for (const char* key : {"MG_ScratchLockDate", "MG_SlotsLockDate", "MG_WheelLockDate"})
        EXPECT_FALSE(store().has_key(key)) << key;
}

struct IntRule {
    const char* name;
    const char* key;
    std::function<void(int)> set;
    std::function<int()> get;
    int value;
    std::optional<int> stored; // nullopt: the write is ignored and the key stays absent
};

TEST_F(MG_SaveManagerTest, IntegerWriteRules) {
    using S = MG_SaveManager;
    const IntRule rules[] = {
        {"Gold negative", "MG_Gold", S::set_Gold, S::Gold, -5, 0},
        {"Gold", "MG_Gold", S::set_Gold, S::Gold, 1250, 1250},
        {"Cash negative", "MG_Cash", S::set_Cash, S::Cash, -1, 0},
        {"Cash", "MG_Cash", S::set_Cash, S::Cash, 499, 499},
        {"DiceLife above cap", "MG_DiceLife", S::set_DiceLife, S::DiceLife, 25, 20},
        {"DiceLife negative", "MG_DiceLife", S::set_DiceLife, S::DiceLife, -3, 0},
        {"DiceLife", "MG_DiceLife", S::set_DiceLife, S::DiceLife, 13, 13},
        {"CurrentBgIndex past last", "MG_CurrentBgIndex", S::set_CurrentBgIndex, S::CurrentBgIndex, 4, 0},
        {"CurrentBgIndex last", "MG_CurrentBgIndex", S::set_CurrentBgIndex, S::CurrentBgIndex, 3, 3},
        {"DiceToken negative", "MG_DiceToken", S::set_DiceToken, S::DiceToken, -2, 0},
        {"DiceNextGiftTime negative", "MG_DiceNextGiftTime", S::set_DiceNextGiftTime, S::DiceNextGiftTime, -1, 0},
        {"ScratchTickets negative", "MG_ScratchToken", S::set_ScratchTickets, S::ScratchTickets, -4, 0},
        {"ScratchTickets", "MG_ScratchToken", S::set_ScratchTickets, S::ScratchTickets, 7, 7},
        {"ScratchedTimes negative", "MG_ScratchTimes", S::set_ScratchedTimes, S::ScratchedTimes, -1, 0},
        {"ScratchRewardCashAsTimeIndex negative", "MG_ScratchRewardCashNeedTime",
         S::set_ScratchRewardCashAsTimeIndex, S::ScratchRewardCashAsTimeIndex, -1, 2},
        {"ScratchRewardCashAsTimeIndex", "MG_ScratchRewardCashNeedTime", S::set_ScratchRewardCashAsTimeIndex,
         S::ScratchRewardCashAsTimeIndex, 5, 5},
        {"ScratchTargetCardIndex negative", "MG_ScratchTargetCardIndex", S::set_ScratchTargetCardIndex,
         S::ScratchTargetCardIndex, -1, std::nullopt},
        {"ScratchTargetCardIndex", "MG_ScratchTargetCardIndex", S::set_ScratchTargetCardIndex,
         S::ScratchTargetCardIndex, 4, 4},
        {"ScratchCardRewardNum negative", "MG_ScratchCardRewardNum", S::set_ScratchCardRewardNum,
         S::ScratchCardRewardNum, -10, std::nullopt},
        {"ScratchCardRewardNum zero", "MG_ScratchCardRewardNum", S::set_ScratchCardRewardNum,
         S::ScratchCardRewardNum, 0, 0},
        {"ScratchCardRewardType", "MG_ScratchCardRewardIsGold", S::set_ScratchCardRewardType,
         S::ScratchCardRewardType, -7, -7},
        {"ScratchBigPrizeNum negative", "MG_ScratchBigPrizeNum", S::set_ScratchBigPrizeNum, S::ScratchBigPrizeNum,
         -1, std::nullopt},
        {"SpecialToken_777 negative", "MG_SpecialToken777", S::set_SpecialToken_777, S::SpecialToken_777, -1, 0},
        {"SpecialToken_Fruits negative", "MG_SpecialTokenFruits", S::set_SpecialToken_Fruits,
         S::SpecialToken_Fruits, -9, 0},
        {"Diamond", "MG_SlotsToken", S::set_Diamond, S::Diamond, 3, 3},
        {"Diamond negative", "MG_SlotsToken", S::set_Diamond, S::Diamond, -3, 0},
        {"Get777Times zero", "MG_Get777Times", S::set_Get777Times, S::Get777Times, 0, std::nullopt},
        {"Get777Times", "MG_Get777Times", S::set_Get777Times, S::Get777Times, 1, 1},
        {"GetFruitsTimes negative", "MG_GetFruitsTimes", S::set_GetFruitsTimes, S::GetFruitsTimes, -2, std::nullopt},
        {"GetAmazonTimes", "MG_GetAmazonTimes", S::set_GetAmazonTimes, S::GetAmazonTimes, 6, 6},
        {"Current_GamePanel", "MG_GamePanel", S::set_Current_GamePanel, S::Current_GamePanel, 0, 0},
        {"BallCount unchanged", "BallCount", S::set_BallCount, S::BallCount, -4, -4},
        {"NewGame unchanged", "NewGame", S::set_NewGame, S::NewGame, 0, 0},
    };
    for (const auto& r : rules) {
        SCOPED_TRACE(r.name);
        store().delete_all();
        int before = r.get();
        r.set(r.value);
        if (r.stored) {
            EXPECT_EQ(store().get_int(r.key, -12345), *r.stored);
            EXPECT_EQ(r.get(), *r.stored);
        } else {
            EXPECT_FALSE(store().has_key(r.key));
            EXPECT_EQ(r.get(), before);
        }
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(MG_SaveManagerTest, DiceStepOutOfIndexLogsAndStoresZero) {
    for (int bad : {26, -1}) {
        SCOPED_TRACE(bad);
        MG_SaveManager::set_DiceCurrentStep(7);
        log.clear();
        MG_SaveManager::set_DiceCurrentStep(bad);
        EXPECT_TRUE(log.contains(LogLevel::Error, "Set MG_DiceCurrentStep Error : value is out of index."));
        EXPECT_EQ(store().get_int("MG_DiceStep", -1), 0);
    }
    log.clear();
    MG_SaveManager::set_DiceCurrentStep(25);
    EXPECT_EQ(MG_SaveManager::DiceCurrentStep(), 25);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(MG_SaveManagerTest, BooleansAreOneOrZeroAndOnlyOneReadsTrue) {
    MG_SaveManager::set_PackB(true);
    EXPECT_EQ(store().get_int("MG_PackB", -1), 1);
    MG_SaveManager::set_MusicOn(false);
    EXPECT_EQ(store().get_int("MG_MusicOn", -1), 0);
    MG_SaveManager::set_HasRateus(true);
    EXPECT_EQ(store().get_int("MG_Rateus", -1), 1);
    // A stray number reads as off even where the default is on.
    store().set_int("MG_SoundOn", 2);
    EXPECT_FALSE(MG_SaveManager::SoundOn());
    store().set_int("MG_PackB", -1);
    EXPECT_FALSE(MG_SaveManager::PackB());
}

TEST_F(MG_SaveManagerTest, OneWayFlags) {
    struct Flag {
        const char* key;
        std::function<void(bool)> set;
        std::function<bool()> get;
        bool initial;
    };
    const Flag flags[] = {
        {"MG_GuidDice", MG_SaveManager::set_GuidDice, MG_SaveManager::GuidDice, false},
        {"MG_GuidScratch", MG_SaveManager::set_GuidScratch, MG_SaveManager::GuidScratch, false},
        {"MG_GuidSlots", MG_SaveManager::set_GuidSlots, MG_SaveManager::GuidSlots, false},
        {"MG_FirstCome", MG_SaveManager::set_FirstCome, MG_SaveManager::FirstCome, true},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.key);
        f.set(f.initial); // towards the start value: nothing to write
        EXPECT_FALSE(store().has_key(f.key));
        f.set(!f.initial);
        EXPECT_EQ(store().get_int(f.key, -1), f.initial ? 0 : 1);
        f.set(f.initial); // and there is no way back
        EXPECT_EQ(f.get(), !f.initial);
    }
}

TEST_F(MG_SaveManagerTest, PlayCountersOnlyGrow) {
    struct Counter {
        const char* key;
        std::function<void(int)> set;
        std::function<int()> get;
    };
    const Counter counters[] = {
        {"MG_DiceTotalPlayTimes", MG_SaveManager::set_DiceTotalPlayTimes, MG_SaveManager::DiceTotalPlayTimes},
        {"MG_ScratchTotalPlayTimes", MG_SaveManager::set_ScratchTotalPlayTimes,
         MG_SaveManager::ScratchTotalPlayTimes},
        {"MG_SlotsTotalPlayTimes", MG_SaveManager::set_SlotsTotalPlayTimes, MG_SaveManager::SlotsTotalPlayTimes},
        {"MG_WheelTotalPlayTimes", MG_SaveManager::set_WheelTotalPlayTimes, MG_SaveManager::WheelTotalPlayTimes},
    };
    int expected_total = 0;
    for (const auto& c : counters) {
        SCOPED_TRACE(c.key);
        c.set(0); // not above the absent value 0
        EXPECT_FALSE(store().has_key(c.key));
        c.set(5);
        c.set(5);
        c.set(3);
        EXPECT_EQ(store().get_int(c.key, -1), 5);
        c.set(6);
        EXPECT_EQ(c.get(), 6);
        expected_total += 6;
        EXPECT_EQ(MG_SaveManager::TotalPlayTimes(), expected_total);
    }
}

TEST_F(MG_SaveManagerTest, LockPlayTimesMayNotPassTheirTotal) {
    MG_SaveManager::set_ScratchTotalPlayTimes(4);
    MG_SaveManager::set_ScratchLockPlayTimesIndex(5);
    EXPECT_FALSE(store().has_key("MG_ScratchUnlockPlayTimes"));
    MG_SaveManager::set_ScratchLockPlayTimesIndex(4);
    EXPECT_EQ(store().get_int("MG_ScratchUnlockPlayTimes", -1), 4);
    MG_SaveManager::set_ScratchLockPlayTimesIndex(1);
    EXPECT_EQ(MG_SaveManager::ScratchLockPlayTimesIndex(), 1);

    // The slot lock follows the slot total, not the scratch one.
    MG_SaveManager::set_SlotsLockPlayTimeIndex(2);
    EXPECT_FALSE(store().has_key("MG_SlotsUnlockPlayTimes"));
    MG_SaveManager::set_SlotsTotalPlayTimes(2);
    MG_SaveManager::set_SlotsLockPlayTimeIndex(2);
    EXPECT_EQ(store().get_int("MG_SlotsUnlockPlayTimes", -1), 2);
}

TEST_F(MG_SaveManagerTest, WheelLockIndexTakesOnlyMultiplesOfThree) {
    struct Case {
        int value;
        bool stored;
    };
    const Case cases[] = {{0, true}, {3, true}, {-3, true}, {9, true}, {4, false}, {-1, false}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        MG_SaveManager::set_WheelLockTimeIndex(6);
        log.clear();
        MG_SaveManager::set_WheelLockTimeIndex(c.value);
        EXPECT_EQ(MG_SaveManager::WheelLockTimeIndex(), c.stored ? c.value : 6);
        EXPECT_EQ(log.contains(LogLevel::Error, "Set MG_WheelLockIndex Error : index is not 3's mutiple."),
                  !c.stored);
    }
}

TEST_F(MG_SaveManagerTest, ExtraRewardAllowanceCountsDownAndRefillsOnANewDay) {
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 30); // today's first read
    for (int ignored : {31, 30}) {
        MG_SaveManager::set_TodayExtraRewardTimes(ignored);
        EXPECT_FALSE(store().has_key("MG_LastGetExtraDate")) << ignored;
    }
    advance_clock(3600);
    MG_SaveManager::set_TodayExtraRewardTimes(29);
    EXPECT_EQ(store().get_int("MG_TodayExtraTimes", -1), 29);
    EXPECT_EQ(store().get_string("MG_LastGetExtraDate", ""), "2026-01-05 11:00:00");
    MG_SaveManager::set_TodayExtraRewardTimes(29); // the current value: nothing changes
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 29);
    MG_SaveManager::set_TodayExtraRewardTimes(-4);
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 0);
    MG_SaveManager::set_TodayExtraRewardTimes(12); // above what is left: no refill through the setter
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 0);

    set_clock("2026-01-05 23:59:59");
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 0);
    set_clock("2026-01-06 00:00:01");
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 30);
    EXPECT_EQ(store().get_int("MG_TodayExtraTimes", -1), 30);

    // Spending on the new day happens after its refill.
    MG_SaveManager::set_TodayExtraRewardTimes(28);
    EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 28);
    EXPECT_EQ(store().get_string("MG_LastGetExtraDate", ""), "2026-01-06 00:00:01");
}

TEST_F(MG_SaveManagerTest, NewDayIsACalendarComparison) {
    struct Case {
        const char* last_spent;
        const char* now;
        bool refilled;
    };
    const Case cases[] = {
        {"2026-01-05 23:59:59", "2026-01-06 00:00:00", true},  // one second, but a new date
        {"2026-01-05 00:00:00", "2026-01-05 23:59:59", false}, // almost a day, same date
        {"2025-12-31 12:00:00", "2026-01-01 08:00:00", true},  // the year decides before month and day
        {"2026-01-31 12:00:00", "2026-02-01 08:00:00", true},  // the month decides before the day
        {"2026-02-10 12:00:00", "2026-01-20 08:00:00", false}, // clock set back a month
        {"2026-01-05 12:00:00", "2026-01-04 12:00:00", false}, // clock set back a day
        {"2027-01-01 00:00:00", "2026-12-31 23:00:00", false}, // clock set back a year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.last_spent) + " -> " + c.now);
        store().set_int("MG_TodayExtraTimes", 12);
        store().set_string("MG_LastGetExtraDate", c.last_spent);
        set_clock(c.now);
        EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), c.refilled ? 30 : 12);
    }
}

TEST_F(MG_SaveManagerTest, WheelTicketsResetOnTheDayAfterOneWasSpent) {
    EXPECT_EQ(MG_SaveManager::WheelTickets(), 15);
    advance_clock(600);
    MG_SaveManager::set_WheelTickets(14);
    EXPECT_EQ(store().get_string("MG_WheelLastUseDate", ""), "2026-01-05 10:10:00");
    EXPECT_EQ(MG_SaveManager::WheelTickets(), 14);

    set_clock("2026-01-06 09:00:00");
    EXPECT_EQ(MG_SaveManager::WheelTickets(), 15);
    EXPECT_EQ(store().get_int("MG_WheelTicket", -1), 15);

    // A gain does not stamp the day: the last-use date still names 2026-01-05, so the extra
    // tickets are replaced by the daily count at the next read.
    MG_SaveManager::set_WheelTickets(20);
    EXPECT_EQ(store().get_string("MG_WheelLastUseDate", ""), "2026-01-05 10:10:00");
    EXPECT_EQ(MG_SaveManager::WheelTickets(), 15);

    // Spending a ticket stamps today; after that the day's count holds, gains included.
    MG_SaveManager::set_WheelTickets(14);
    EXPECT_EQ(store().get_string("MG_WheelLastUseDate", ""), "2026-01-06 09:00:00");
    MG_SaveManager::set_WheelTickets(18);
    EXPECT_EQ(MG_SaveManager::WheelTickets(), 18);

    MG_SaveManager::set_WheelTickets(-2);
    EXPECT_EQ(MG_SaveManager::WheelTickets(), 0);

    // A clock set back to an earlier day is not the last-use day either.
    set_clock("2026-01-04 09:00:00");
    EXPECT_EQ(MG_SaveManager::WheelTickets(), 15);
}

TEST_F(MG_SaveManagerTest, SignInDateRecordsAndCountsDays) {
    MG_SaveManager::set_LastSignDate(date("2026-01-05 10:00:00"));
    EXPECT_EQ(store().get_string("MG_LastSignDate", ""), "2026-01-05 10:00:00");
    EXPECT_EQ(store().get_int("MG_CurrentSignDay", -1), 1);
    MG_SaveManager::set_LastSignDate(date("2026-01-06 08:30:15"));
    EXPECT_EQ(MG_SaveManager::LastSignDate(), date("2026-01-06 08:30:15"));
    EXPECT_EQ(MG_SaveManager::LastSignDay(), 2);

    MG_SaveManager::set_SignState("1100000");
    EXPECT_EQ(store().get_string("MG_SignState", ""), "1100000");
}

TEST_F(MG_SaveManagerTest, DatesRoundTripThroughTheirKeys) {
    struct DateKey {
        const char* key;
        std::function<void(const engine::DateTime&)> set;
        std::function<engine::DateTime()> get;
    };
    const DateKey keys[] = {
        {"MG_DiceLastRevertEnergyDate", MG_SaveManager::set_LastRevertEnergyDate, MG_SaveManager::LastRevertEnergyDate},
        {"MG_ScratchLockDate", MG_SaveManager::set_ScratchLockDate, MG_SaveManager::ScratchLockDate},
        {"MG_SlotsLockDate", MG_SaveManager::set_SlotsLockDate, MG_SaveManager::SlotsLockDate},
        {"MG_WheelLockDate", MG_SaveManager::set_WheelLastLockDate, MG_SaveManager::WheelLastLockDate},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        k.set(date("2025-12-31 23:59:58"));
        EXPECT_EQ(store().get_string(k.key, ""), "2025-12-31 23:59:58");
        EXPECT_EQ(k.get(), date("2025-12-31 23:59:58"));
    }
}

TEST_F(MG_SaveManagerTest, ScratchCardIndexText) {
    MG_SaveManager::set_ScratchCardIndexs(std::vector<int>{3, 1, 4, 1, 5, 9, 2, 6, 5, 8});
    EXPECT_EQ(store().get_string("MG_ScratchCardIndexs", ""), "3,1,4,1,5,9,2,6,5");
    EXPECT_EQ(MG_SaveManager::ScratchCardIndexs(), (std::vector<int>{3, 1, 4, 1, 5, 9, 2, 6, 5}));

    MG_SaveManager::set_ScratchCardIndexs(std::vector<int>{-1, 0, 10, 200, 0, 0, 0, 0, 7});
    EXPECT_EQ(store().get_string("MG_ScratchCardIndexs", ""), "-1,0,10,200,0,0,0,0,7");
    EXPECT_EQ(MG_SaveManager::ScratchCardIndexs(), (std::vector<int>{-1, 0, 10, 200, 0, 0, 0, 0, 7}));

    for (const auto& refused : {std::optional<std::vector<int>>(std::vector<int>(8, 1)),
                                std::optional<std::vector<int>>(std::nullopt)}) {
        log.clear();
        MG_SaveManager::set_ScratchCardIndexs(refused);
        EXPECT_TRUE(log.contains(LogLevel::Error,
                                 "Save MG_ScratchCardIndex Error : saveValue is null or not enough length."));
        EXPECT_EQ(store().get_string("MG_ScratchCardIndexs", ""), "-1,0,10,200,0,0,0,0,7");
    }
}

TEST_F(MG_SaveManagerTest, BrickRewardText) {
    std::vector<int> bricks(26);
    for (int i = 0; i < 26; ++i)
        bricks[static_cast<std::size_t>(i)] = i % 6;
    MG_SaveManager::set_DiceRewardEveryBrick(bricks);
    EXPECT_EQ(store().get_string("MG_DiceRewardEveryBrick", ""), "01234501234501234501234501");
    EXPECT_EQ(MG_SaveManager::DiceRewardEveryBrick(), bricks);

    struct Refused {
        const char* name;
        std::optional<std::vector<int>> value;
        const char* error;
    };
    std::vector<int> two_digits = bricks;
    two_digits[3] = 12;
    const Refused refused[] = {
        {"25 bricks", std::vector<int>(25, 1), "Save MG_SaveDiceBrickReward Error : lose data."},
        {"27 bricks", std::vector<int>(27, 1), "Save MG_SaveDiceBrickReward Error : lose data."},
        {"null", std::nullopt, "Save MG_SaveDiceBrickReward Error : lose data."},
        {"two digits", two_digits, "Save MG_SaveDiceBrickReward Error : brick 3 holds 12"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        log.clear();
        MG_SaveManager::set_DiceRewardEveryBrick(r.value);
        EXPECT_TRUE(log.contains(LogLevel::Error, r.error));
        EXPECT_EQ(store().get_string("MG_DiceRewardEveryBrick", ""), "01234501234501234501234501");
    }

    log.clear();
    store().set_string("MG_DiceRewardEveryBrick", "0123450123450123450123450");
    EXPECT_FALSE(MG_SaveManager::DiceRewardEveryBrick());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Read MG_SaveDiceBrickReward Error : lose data."));
}

// A damaged text behaves exactly like an absent key, including what the absent path writes.
TEST_F(MG_SaveManagerTest, DamagedTextsReadAsAbsentWithAWarning) {
    struct Damaged {
        const char* key;
        const char* text;
        const char* warning;
        std::function<void()> read_and_check;
    };
    const Damaged cases[] = {
        {"MG_LastSignDate", "xyz", "Read MG_LastSignDate Warning : stored date 'xyz' is damaged, read as absent.",
         [&] {
             EXPECT_EQ(MG_SaveManager::LastSignDate().to_string(), "2026-01-04 10:00:00");
             EXPECT_EQ(store().get_string("MG_LastSignDate", ""), "2026-01-04 10:00:00");
         }},
        {"MG_DiceLastRevertEnergyDate", "2026-02-30 10:00:00",
         "Read MG_DiceLastRevertEnergyDate Warning : stored date '2026-02-30 10:00:00' is damaged", [&] {
             EXPECT_EQ(MG_SaveManager::LastRevertEnergyDate().to_string(), "2026-01-05 10:00:00");
             EXPECT_EQ(store().get_string("MG_DiceLastRevertEnergyDate", ""), "2026-01-05 10:00:00");
         }},
        {"MG_ScratchLockDate", "yesterday", "Read MG_ScratchLockDate Warning : stored date 'yesterday'",
         [&] { EXPECT_EQ(MG_SaveManager::ScratchLockDate().to_string(), "2026-01-05 10:00:00"); }},
        {"MG_SlotsLockDate", "1/5/2026 10:00", "Read MG_SlotsLockDate Warning : stored date '1/5/2026 10:00'",
         [&] { EXPECT_EQ(MG_SaveManager::SlotsLockDate().to_string(), "2026-01-05 10:00:00"); }},
        {"MG_WheelLockDate", "2026-01-05T10:00:00", "Read MG_WheelLockDate Warning : stored date",
         [&] { EXPECT_EQ(MG_SaveManager::WheelLastLockDate().to_string(), "2026-01-05 10:00:00"); }},
        {"MG_WheelLastUseDate", "--", "Read MG_WheelLastUseDate Warning : stored date '--'", [&] {
             store().set_int("MG_WheelTicket", 7);
             EXPECT_EQ(MG_SaveManager::WheelTickets(), 7); // stamped today, so today's count holds
             EXPECT_EQ(store().get_string("MG_WheelLastUseDate", ""), "2026-01-05 10:00:00");
         }},
        {"MG_LastGetExtraDate", "never", "Read MG_LastGetExtraDate Warning : stored date 'never'", [&] {
             store().set_int("MG_TodayExtraTimes", 3);
             EXPECT_EQ(MG_SaveManager::TodayExtraRewardTimes(), 30);
         }},
        {"MG_DiceRewardEveryBrick", "0123450123450123x501234501",
         "Read MG_DiceRewardEveryBrick Warning : stored brick text '0123450123450123x501234501' is damaged",
         [&] { EXPECT_FALSE(MG_SaveManager::DiceRewardEveryBrick()); }},
        {"MG_ScratchCardIndexs", "1,2,3,4,5,6,7,8",
         "Read MG_ScratchCardIndexs Warning : stored card text '1,2,3,4,5,6,7,8' is damaged",
         [&] { EXPECT_FALSE(MG_SaveManager::ScratchCardIndexs()); }},
        {"MG_ScratchCardIndexs", "1,2,x,4,5,6,7,8,9", "Read MG_ScratchCardIndexs Warning : stored card text",
         [&] { EXPECT_FALSE(MG_SaveManager::ScratchCardIndexs()); }},
        {"MG_ScratchCardIndexs", "1,2,,4,5,6,7,8,9", "Read MG_ScratchCardIndexs Warning : stored card text",
         [&] { EXPECT_FALSE(MG_SaveManager::ScratchCardIndexs()); }},
        {"MG_ScratchCardIndexs", "1,2,3,4,5,6,7,8,99999999999", "Read MG_ScratchCardIndexs Warning",
         [&] { EXPECT_FALSE(MG_SaveManager::ScratchCardIndexs()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.text + "'");
        store().delete_all();
        store().set_string(c.key, c.text);
        log.clear();
        c.read_and_check();
        EXPECT_TRUE(log.contains(LogLevel::Warning, c.warning));
        EXPECT_EQ(log.count(LogLevel::Error), 0u);
    }

    // Parts after the ninth are not card indices and are not checked.
    store().set_string("MG_ScratchCardIndexs", "1,2,3,4,5,6,7,8,9,x");
    log.clear();
    EXPECT_EQ(MG_SaveManager::ScratchCardIndexs(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);
}

// Each flushed write is checked alone: a save writes every pending change, so a later flush
// would hide a missing one.
TEST_F(MG_SaveManagerTest, FlushedWritesReachTheFileAtOnce) {
    using S = MG_SaveManager;
    struct Flushed {
        const char* key;
        std::function<void()> write;
        std::string text; // what the file then holds, ints written as their digits
    };
    const Flushed cases[] = {
        {"MG_Gold", [] { S::set_Gold(321); }, "321"},
        {"MG_GamePanel", [] { S::set_Current_GamePanel(4); }, "4"},
        {"MG_PackB", [] { S::set_PackB(true); }, "1"},
        {"MG_DiceLife", [] { S::set_DiceLife(25); }, "20"},
        {"MG_DiceStep", [] { S::set_DiceCurrentStep(30); }, "0"}, // the error path still stores and flushes
        {"MG_CurrentSignDay", [&] { S::set_LastSignDate(date("2026-01-05 09:00:00")); }, "1"},
        {"MG_LastSignDate", [] { S::LastSignDate(); }, "2026-01-04 10:00:00"},
        {"MG_DiceLastRevertEnergyDate", [] { S::LastRevertEnergyDate(); }, "2026-01-05 10:00:00"},
        {"MG_LastGetExtraDate", [] { S::set_TodayExtraRewardTimes(20); }, "2026-01-05 10:00:00"},
        {"MG_TodayExtraTimes", [] { S::TodayExtraRewardTimes(); }, "30"},
        {"MG_ScratchCardIndexs", [] { S::set_ScratchCardIndexs(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}); },
         "1,2,3,4,5,6,7,8,9"},
        {"MG_DiceRewardEveryBrick", [] { S::set_DiceRewardEveryBrick(std::vector<int>(26, 2)); },
         std::string(26, '2')},
        {"MG_WheelLockDate", [&] { S::set_WheelLastLockDate(date("2026-01-05 09:30:00")); }, "2026-01-05 09:30:00"},
        {"MG_WheelLastLockTimeIndex", [] { S::set_WheelLockTimeIndex(6); }, "6"},
        {"MG_DiceTotalPlayTimes", [] { S::set_DiceTotalPlayTimes(3); }, "3"},
        {"MG_GuidSlots", [] { S::set_GuidSlots(true); }, "1"},
        {"MG_FirstCome", [] { S::set_FirstCome(false); }, "0"},
        {"MG_SignState", [] { S::set_SignState("1000000"); }, "1000000"},
        // The wheel's setter does not flush; its reading side does, for both of its keys.
        {"MG_WheelTicket", [] { S::WheelTickets(); }, "15"},
        {"MG_WheelLastUseDate", [] { S::WheelTickets(); }, "2026-01-05 10:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        store().delete_all();
        ASSERT_TRUE(store().save().ok);
        c.write();
        auto reopened = open_store_again();
        const engine::StoreValue* value = reopened->find(c.key);
        ASSERT_NE(value, nullptr);
        if (const int* number = std::get_if<int>(value))
            EXPECT_EQ(std::to_string(*number), c.text);
        else
            EXPECT_EQ(reopened->get_string(c.key, ""), c.text);
    }
}

} // namespace
