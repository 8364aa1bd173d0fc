// The reward layer's central manager: boots the layer, owns every currency change and the hand-off
// values of the reward pop-ups, and forwards to the ad service, the analytics sink and the audio.
#pragma once

#include "engine/core/Component.h"
#include "reward_layer/MG_GameConfig/MG_Config.h"
#include "reward_layer/MG_GameConfig/MG_Dice_BrickType.h"
#include "reward_layer/MG_GameConfig/MG_Slots_RewardType.h"
#include "reward_layer/MG_GameConfig/MG_Wheel_RewardType.h"
#include "reward_layer/MG_Guid_Type.h"
#include "reward_layer/MG_PopRewardPanel_RewardType.h"
#include "reward_layer/MG_RewardPanelType.h"
#include "reward_layer/MG_RewardType.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioPlayer;
class SpriteAtlas;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {
class MG_Pop_FlyReward;
class MG_PopPanel_Tips;
} // namespace VevozuVuzeve::UI

namespace VevozuVuzeve {

class MG_ParticleBurst;

// One wheel segment during a wheel roll.
struct MG_Wheel_RandomInfo {
    bool hasThis = false;
    int startIndex = 0;
    int endIndex = 0;
};

class MG_Manager : public engine::Component {
public:
    // Set when the component is created, cleared when it is destroyed.
    static MG_Manager* Instance;

    // --- Fields (layout references are set by the start scene) ---
    bool canChangeGame = true; // false while a dice roll or a slot spin runs
    bool hasGift = false;      // an extra reward is due after the current reward pop-up
    UI::MG_Pop_FlyReward* MG_Fly = nullptr;
    std::string str_Tips;
    float time_Tips = 2;
    std::array<const engine::Sprite*, 4> MG_GamePanel_BG{}; // one per CurrentBgIndex
    bool loadEnd = false;
    MG_ParticleBurst* ps_effectL = nullptr;
    MG_ParticleBurst* ps_effectR = nullptr;
    bool willRateus = false;
    bool isGuid = false; // a menu guide is on screen: the pop-up queue waits
    MG_Guid_Type next_GuidType = MG_Guid_Type::Null;
    std::optional<GameConfig::MG_Config> MG_Config; // empty when the asset failed to load or validate
    std::vector<MG_Wheel_RandomInfo> list_index_info;
    std::map<GameConfig::MG_Slots_RewardType, GameConfig::MG_Slots_Config> dic_type_slotsConfigs;
    UI::MG_PopPanel_Tips* _Tips = nullptr;
    std::map<MG_RewardType, const engine::Sprite*> dic_rewardType_sp;
    const engine::SpriteAtlas* rewardSA = nullptr;
    // Hand-off values read by the reward pop-ups when they open.
    MG_RewardType RewardType = MG_RewardType::Gold;
    MG_RewardPanelType RewardPanelType = MG_RewardPanelType::AdClaim;
    int RewardNum = 1;
    float RewardMutiple = 1;

    // --- Lifecycle ---
    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;
    void on_destroyed() override;

    // --- Queries ---
    bool Get_Save_PackB();
    int Get_Save_Gold();
    int Get_Save_Cash();
    int Get_Save_DiceLife();
    int Get_Save_ScratchTicket();
    int Get_Save_WheelTickets();
    int Get_Save_Amazon();
    int Get_Save_777();
    int Get_Save_Fruits();
    int Get_Save_Diamond();
    int Get_Save_DiceTotalTimes();
    int Get_Save_ScratchTotalTimes();
    int Get_Save_SlotsTotalTimes();
    int Get_Save_WheelTotalTimes();
    int Get_Save_TotalTimes();
    int Get_Save_NextSignDay();

    // --- Changes: store, then refresh what shows the value or play the gain effect ---
    void Add_Save_Gold(int value);
    void Add_Save_Gold_Plinko(int value);
    void Add_Save_Cash(int value);
    void Add_Save_Cash_Plinko(int value);
    void Add_Save_DiceLife(int value);
    void Add_Save_DiceTotalTimes(int value);
    void Add_Save_ScratchTicket(int value);
    void Add_Save_ScratchTotalTimes(int value);
    void Add_Save_WheelTickets(int value);
    void Add_Save_WheelTotalTimes(int value);
    void Add_Save_SlotsTotalTimes(int value);
    void Add_Save_Amazon(int value);
    void Add_Save_777(int value);
    void Add_Save_Fruits(int value);
    void Add_Save_Fruits_Plinko(int value);
    void Add_Save_Diamond(int value);
    void Add_Save_Diamond_Plinko(int value);

    // --- Other operations ---
    void Set_Save_isPackB();
    bool Get_Save_WetherSign();
    int Get_OfflineDiceLifeAndNextRevertTime(int& nextNeedseconds);
    int AddEnergyNatural(int value);
    void Show_MostRewardPanel(MG_RewardPanelType _RewardPanelType, MG_RewardType _RewardType, int rewardNum,
                              float rewardMutiple);
    void Show_CashRewardPanel(MG_RewardPanelType _RewardPanelType, int rewardNum, float rewardMutiple);
    void Show_PopTipsPanel(const std::string& content, float time);
    const engine::Sprite* Get_RewardSprite(MG_RewardType _RewardType);
    const engine::Sprite* Get_GamePanelBg();
    static std::string Get_CashShowText(int cashValue);
    void ShowMenuPanel();
    static bool ShowRV(std::function<void()> callback, int clickTime, std::string des);
    static void ShowIV(std::function<void()> callback, std::string des);
    static engine::AudioPlayer* Play_ButtonClick();
    static engine::AudioPlayer* Play_SpinDice();
    static engine::AudioPlayer* Play_FlyOver();
    static engine::AudioPlayer* Play_SpinSlots();
    void Play_Effect();

    // --- Analytics events (MG_Manager_Analytics.cpp) ---
    // Static: it runs on the analytics library's worker thread and touches nothing but the client.
    static void SendAdjustGameStartEvent();
    void SendAdjustPackBEvent();
    void SendAdjustPlayAdEvent(bool hasAd, bool isRewardAd, const std::string& adByWay);
    void SendAdjustDiceEvent();
    void SendAdjustWheelEvent();
    void SendAdjustSlotsEvent();
    void SendAdjustScratchEvent();
    void SendAdjustOfferwallEvent(int downloadNum, int rewardGoldNum);
    void SendAdjustFBAttributeEvent(const std::string& uri);

    // --- Reward rolls (MG_Manager_Rolls.cpp) ---
    int Get_Config_DiceRewardRangeIndex();
    int Get_Config_NextGiftStep();
    std::map<GameConfig::MG_Dice_BrickType, GameConfig::MG_Dice_BrickConfig> Get_Config_DiceBrick();
    std::vector<GameConfig::MG_Wheel_RewardType> Get_Config_WheelReward(std::vector<int>& rewardNum);
    void Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType _Dice_RewardType);
    int Random_DiceSlotsReward(bool& isGold, float& mutiple);
    int Random_ScratchCardReward(int& rewardType);
    int Random_WheelReward();
    GameConfig::MG_Slots_RewardType Random_SlotsReward(int useNum, int& num);
    // --- end of reward rolls ---

private:
    void LoadConfig();
};

} // namespace VevozuVuzeve
