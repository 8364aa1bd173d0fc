// The player's persisted progress: one static property per store key, each carrying its own
// clamp, write guard or daily reset. Nothing is cached; every call goes to the key-value store.
#pragma once

#include "engine/core/LocalClock.h"

#include <optional>
#include <string>
#include <vector>

namespace VevozuVuzeve::Save {

class MG_SaveManager {
public:
    MG_SaveManager() = default;

    static constexpr int RevertDiceLifeTimePer = 60; // seconds per regenerated energy point
    static constexpr int BgMaxIndex = 3;
    static constexpr int DayMaxExtraRewardTimes = 30;
    static constexpr int DiceMaxBrickIndex = 25;
    static constexpr int DiceMaxLife = 20;
    static constexpr int Scratch_DefaultTickets = 20;
    static constexpr int Wheel_DefaultTickets = 15;

    // Key texts are what sits in players' stores: several names differ from their text on
    // purpose and none of the texts may change.
    static constexpr const char* Save_BallCount_Key = "BallCount";
    static constexpr const char* Save_NewGame_Key = "NewGame";
    static constexpr const char* Save_CurrentGamePanel_Key = "MG_GamePanel";
    static constexpr const char* Save_Gold_Key = "MG_Gold";
    static constexpr const char* Save_Cash_Key = "MG_Cash";
    static constexpr const char* Save_CurrentSignDay_Key = "MG_CurrentSignDay";
    static constexpr const char* Save_LastSignDate = "MG_LastSignDate";
    static constexpr const char* Save_MusicOn_Key = "MG_MusicOn";
    static constexpr const char* Save_SoundOn_Key = "MG_SoundOn";
    static constexpr const char* Save_PackB_Key = "MG_PackB";
    static constexpr const char* Save_CurrentBgIndex_Key = "MG_CurrentBgIndex";
    static constexpr const char* Save_DiceStep_Key = "MG_DiceStep";
    static constexpr const char* Save_DiceToken_Key = "MG_DiceToken";
    static constexpr const char* Save_DiceLife_Key = "MG_DiceLife";
    static constexpr const char* Save_DiceNextGiftTime_Key = "MG_DiceNextGiftTime";
    static constexpr const char* Save_DiceRewardEveryBrick_Key = "MG_DiceRewardEveryBrick";
    static constexpr const char* Save_DiceLastRevertEnergyDate_Key = "MG_DiceLastRevertEnergyDate";
    static constexpr const char* Save_TodayExtraRewardTimes = "MG_TodayExtraTimes";
    static constexpr const char* Save_LastGetExtraDate_Key = "MG_LastGetExtraDate";
    static constexpr const char* Save_ScratchTicket_Key = "MG_ScratchToken";
    static constexpr const char* Save_ScratchTimes_Key = "MG_ScratchTimes";
    static constexpr const char* Save_ScratchRewardCashNeedTime_Key = "MG_ScratchRewardCashNeedTime";
    static constexpr const char* Save_ScratchCardIndexs_Key = "MG_ScratchCardIndexs";
    static constexpr const char* Save_ScratchTargetCardIndex_Key = "MG_ScratchTargetCardIndex";
    static constexpr const char* Save_ScratchCardRewardNum_Key = "MG_ScratchCardRewardNum";
    static constexpr const char* Save_ScratchCardRewardType_Key = "MG_ScratchCardRewardIsGold";
    static constexpr const char* Save_ScratchBigPrizeNum_Key = "MG_ScratchBigPrizeNum";
    static constexpr const char* Save_ScratchUnlockPlayTimes_Key = "MG_ScratchUnlockPlayTimes";
    static constexpr const char* Save_ScratchLockDate_Key = "MG_ScratchLockDate";
    static constexpr const char* Save_SlotsUnlockPlayTimes_Key = "MG_SlotsUnlockPlayTimes";
    static constexpr const char* Save_SlotsLockDate_Key = "MG_SlotsLockDate";
    static constexpr const char* Save_WheelTicket_Key = "MG_WheelTicket";
    static constexpr const char* Save_WheelLastUseDate_Key = "MG_WheelLastUseDate";
    static constexpr const char* Save_WheelLockDate_Key = "MG_WheelLockDate";
    static constexpr const char* Save_WheelLastLockTimeIndex_Key = "MG_WheelLastLockTimeIndex";
    static constexpr const char* Save_SpecialToken777_Key = "MG_SpecialToken777";
    static constexpr const char* Save_SpecialTokenFruits_Key = "MG_SpecialTokenFruits";
    static constexpr const char* Save_Diamond_Key = "MG_SlotsToken";
    static constexpr const char* Save_DiceTotalPlayTimes_Key = "MG_DiceTotalPlayTimes";
    static constexpr const char* Save_ScratchTotalPlayTimes_Key = "MG_ScratchTotalPlayTimes";
    static constexpr const char* Save_SlotsTotalPlayTimes_Key = "MG_SlotsTotalPlayTimes";
    static constexpr const char* Save_WheelTotalPlayTimes_Key = "MG_WheelTotalPlayTimes";
    static constexpr const char* Save_Rateus_Key = "MG_Rateus";
    static constexpr const char* Save_GuidDice_Key = "MG_GuidDice";
    static constexpr const char* Save_GuidScratch_Key = "MG_GuidScratch";
    static constexpr const char* Save_GuidSlots_Key = "MG_GuidSlots";
    static constexpr const char* Save_FirstCome_Key = "MG_FirstCome";
    static constexpr const char* Save_Get777Times_Key = "MG_Get777Times";
    static constexpr const char* Save_GetFruitsTimes_Key = "MG_GetFruitsTimes";
    static constexpr const char* Save_GetAmazonTimes_Key = "MG_GetAmazonTimes";
    static constexpr const char* Save_SignState_Key = "MG_SignState";

    // Plinko's balls and first-game flag.
    static int BallCount();
    static void set_BallCount(int value);
    static int NewGame();
    static void set_NewGame(int value);

    // The MG_GamePanelType shown last (the menu counts as one).
    static int Current_GamePanel();
    static void set_Current_GamePanel(int value);

    static int Gold();
    static void set_Gold(int value);
    static int Cash(); // cents
    static void set_Cash(int value);

    // Sign-in: the day counter only moves when a sign-in date is recorded.
    static int LastSignDay();
    static engine::DateTime LastSignDate();
    static void set_LastSignDate(const engine::DateTime& value);
    static std::string SignState();
    static void set_SignState(const std::string& value);

    static bool MusicOn();
    static void set_MusicOn(bool value);
    static bool SoundOn();
    static void set_SoundOn(bool value);
    static bool PackB();
    static void set_PackB(bool value);
    static bool HasRateus();
    static void set_HasRateus(bool value);

    // Dice board.
    static int CurrentBgIndex();
    static void set_CurrentBgIndex(int value);
    static int DiceCurrentStep();
    static void set_DiceCurrentStep(int value);
    static int DiceToken(); // the Amazon prize tokens
    static void set_DiceToken(int value);
    static int DiceLife();
    static void set_DiceLife(int value);
    static int DiceNextGiftTime();
    static void set_DiceNextGiftTime(int value);
    static std::optional<std::vector<int>> DiceRewardEveryBrick();
    static void set_DiceRewardEveryBrick(const std::optional<std::vector<int>>& value);
    static engine::DateTime LastRevertEnergyDate();
    static void set_LastRevertEnergyDate(const engine::DateTime& value);

    // Extra rewards left today; refilled on the first read of a new calendar day.
    static int TodayExtraRewardTimes();
    static void set_TodayExtraRewardTimes(int value);

    // Scratch cards.
    static int ScratchTickets();
    static void set_ScratchTickets(int value);
    static int ScratchedTimes();
    static void set_ScratchedTimes(int value);
    static int ScratchRewardCashAsTimeIndex();
    static void set_ScratchRewardCashAsTimeIndex(int value);
    static std::optional<std::vector<int>> ScratchCardIndexs();
    static void set_ScratchCardIndexs(const std::optional<std::vector<int>>& value);
    static int ScratchTargetCardIndex();
    static void set_ScratchTargetCardIndex(int value);
    static int ScratchCardRewardNum();
    static void set_ScratchCardRewardNum(int value);
    static int ScratchCardRewardType();
    static void set_ScratchCardRewardType(int value);
    static int ScratchBigPrizeNum();
    static void set_ScratchBigPrizeNum(int value);
    static int ScratchLockPlayTimesIndex();
    static void set_ScratchLockPlayTimesIndex(int value);
    static engine::DateTime ScratchLockDate();
    static void set_ScratchLockDate(const engine::DateTime& value);

    // Slot machine.
    static int SlotsLockPlayTimeIndex();
    static void set_SlotsLockPlayTimeIndex(int value);
    static engine::DateTime SlotsLockDate();
    static void set_SlotsLockDate(const engine::DateTime& value);

    // Lucky wheel: tickets go back to the daily count on any day after the last one spent.
    static int WheelTickets();
    static void set_WheelTickets(int value);
    static engine::DateTime WheelLastLockDate();
    static void set_WheelLastLockDate(const engine::DateTime& value);
    static int WheelLockTimeIndex(); // -1 until a lock was recorded
    static void set_WheelLockTimeIndex(int value);

    // Other currencies.
    static int SpecialToken_777();
    static void set_SpecialToken_777(int value);
    static int SpecialToken_Fruits();
    static void set_SpecialToken_Fruits(int value);
    static int Diamond();
    static void set_Diamond(int value);

    // Play counters only grow.
    static int DiceTotalPlayTimes();
    static void set_DiceTotalPlayTimes(int value);
    static int ScratchTotalPlayTimes();
    static void set_ScratchTotalPlayTimes(int value);
    static int SlotsTotalPlayTimes();
    static void set_SlotsTotalPlayTimes(int value);
    static int WheelTotalPlayTimes();
    static void set_WheelTotalPlayTimes(int value);
    static int TotalPlayTimes();

    // One-way flags: the guides are only ever marked seen, the first visit only ever ended.
    static bool GuidDice();
    static void set_GuidDice(bool value);
    static bool GuidScratch();
    static void set_GuidScratch(bool value);
    static bool GuidSlots();
    static void set_GuidSlots(bool value);
    static bool FirstCome();
    static void set_FirstCome(bool value);

    static int Get777Times();
    static void set_Get777Times(int value);
    static int GetFruitsTimes();
    static void set_GetFruitsTimes(int value);
    static int GetAmazonTimes();
    static void set_GetAmazonTimes(int value);

    // A stored date as it stands, for the hour locks: nothing when the key is absent or its text
    // is damaged (logged), where the lock-date getters above read such a date as now.
    static std::optional<engine::DateTime> StoredDate(const char* key);

private:
    // True when today's calendar date lies after the day the allowance was last spent.
    static bool Tomorrow();
};

} // namespace VevozuVuzeve::Save
