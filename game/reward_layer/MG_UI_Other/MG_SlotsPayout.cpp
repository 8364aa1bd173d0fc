/*
 * Turns a rolled kind and amount into one call on the manager, which opens the matching reward.
 * The kind alone picks the panel and whether the amount is rounded; no state is kept between
 * calls.
 */
#include "reward_layer/MG_UI_Other/MG_SlotsPayout.h"

#include "reward_layer/MG_Manager.h"

namespace VevozuVuzeve::UI {

void MG_SlotsPayout::Pay(MG_Manager& manager, RewardType type, int rewardNum) {
    // Integer division drops the units, so 57 becomes 50 and 0 to 9 become 0. Cash and fruit pass
    // rewardNum unrounded.
    const int inTens = rewardNum / 10 * 10;
    switch (type) {
    case RewardType::Gold:
        manager.Show_MostRewardPanel(MG_RewardPanelType::AdDouble, MG_RewardType::Gold, inTens, 1);
        break;
    case RewardType::Diamond:
        manager.Show_MostRewardPanel(MG_RewardPanelType::AdDouble, MG_RewardType::Diamond, inTens, 1);
        break;
    case RewardType::Cash:
        manager.Show_CashRewardPanel(MG_RewardPanelType::AdClaim, rewardNum, 1);
        break;
    case RewardType::Gift:
        manager.Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Extra);
        break;
    case RewardType::Cherry:
        manager.Show_MostRewardPanel(MG_RewardPanelType::AdClaim, MG_RewardType::Cherry, rewardNum, 1);
        break;
    case RewardType::Orange:
        manager.Show_MostRewardPanel(MG_RewardPanelType::AdClaim, MG_RewardType::Orange, rewardNum, 1);
        break;
    case RewardType::Watermalen:
        manager.Show_MostRewardPanel(MG_RewardPanelType::AdClaim, MG_RewardType::Watermalen, rewardNum, 1);
        break;
    default:
        break;
    }
}

} // namespace VevozuVuzeve::UI
