// A designer's and tester's tool: placed in a layout, it opens one reward or service pop-up on
// its first frame with the values it is given, then removes its node. Scripts load it with the
// runner's `layout` command to try a pop-up without playing up to it.
//
//   { "type": "MG_PopPanelTrigger", "panel": "MostRewardPanel", "panelType": "AdDouble",
//     "rewardType": "Gold", "rewardNum": 150, "rewardMutiple": 1 }
//
// "panel" is MostRewardPanel, CashRewardPanel, GiftPanel (rewardType Gold or Cash and rewardNum
// are the gift's content), GetMoreGoldPanel or OfferwallPanel; hasGift and willRateus set the
// game manager's flags first.
#pragma once

#include "engine/core/Component.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_RewardPanelType.h"
#include "reward_layer/MG_RewardType.h"

namespace VevozuVuzeve::UI {

class MG_PopPanelTrigger : public engine::Component {
public:
    MG_PopPanelType panel = MG_PopPanelType::MostRewardPanel;
    MG_RewardPanelType panelType = MG_RewardPanelType::AdClaim;
    MG_RewardType rewardType = MG_RewardType::Gold;
    int rewardNum = 1;
    float rewardMutiple = 1;
    bool hasGift = false;
    bool willRateus = false;

    void load_fields(engine::FieldReader& fields) override;
    void on_start() override;
};

} // namespace VevozuVuzeve::UI
