// The pop-up through which cash (in cents) reaches the wallet: the amount over a pulsing light,
// the remaining daily allowance, and one main button that asks for a video or saves at once.
// Saving adds the cash, spends one unit of the allowance and flies cash icons to the menu.
#pragma once

#include "reward_layer/MG_RewardPanelType.h"
#include "reward_layer/MG_RewardType.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

#include <string>

namespace engine {
class Button;
class Image;
class Node;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_CashReward : public MG_RewardPopPanelBase {
public:
    MG_PopPanel_CashReward() : MG_RewardPopPanelBase(MG_PopPanelType::CashRewardPanel, MG_RewardType::Cash) {}

    static constexpr const char* AdRandomLabel = "      Random x1~5";
    static constexpr const char* AdClaimLabel = "      Save in wallet";
    static constexpr const char* FreeLabel = "Save in wallet";
    static constexpr const char* RemainingPrefix = "Remaining:";
    static constexpr const char* CashIconA = "MG_Sprite_CashReward_CashIconA";
    static constexpr const char* CashIconB = "MG_Sprite_CashReward_CashIconB";
    static constexpr const char* RewardTypeError = "Show MG_CashReward Panel Error : rewardType is error.";
    static constexpr const char* PanelTypeError = "Show MG_CashReward Panel Error : panelType is error.";
    static constexpr const char* GetPanelTypeError = "Get MG_Cash Reward Error : panelType is error.";

    // --- Layout references ---
    engine::Image* img_cashIcon = nullptr;
    engine::Text* text_rewardnum = nullptr;
    engine::Text* text_get = nullptr;
    engine::Text* text_reaminTime = nullptr;
    engine::Node* trans_light = nullptr;
    engine::Node* go_adicon = nullptr;
    engine::Node* go_redeem = nullptr;
    engine::Button* btn_get = nullptr;
    engine::Button* btn_giveup = nullptr;
    // The main button's face while it asks for a video and while it saves at once (optional).
    const engine::Sprite* sp_adButton = nullptr;
    const engine::Sprite* sp_claimButton = nullptr;

    // --- State ---
    engine::Image* img_giveup = nullptr;
    bool isPackB = false;
    int clikcAdTime = 0;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnGet();
    void OnGiveup();
    // Adds the cash once per opening, spends one unit of the allowance, flies and closes.
    void GetReward();

    // "Get Cash Reward in AdRandom RewardPanel".
    std::string VideoDescription() const;

private:
    void SetMainButton(const char* label, bool video);
    [[nodiscard]] engine::Routine AutoScaleLight();
    [[nodiscard]] engine::Routine WaitShowNothanks();

    engine::RoutineHandle m_lightRoutine;
    engine::RoutineHandle m_nothanksRoutine;
    bool m_granted = false;
};

} // namespace VevozuVuzeve::UI
