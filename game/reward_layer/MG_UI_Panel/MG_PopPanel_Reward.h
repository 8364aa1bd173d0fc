// The pop-up through which every non-cash reward reaches the player: it offers the hand-off reward
// of the game manager in one of five modes (video for a random multiple, video to claim, video to
// double, free claim of the multiple, free claim), grants it, flies it to the menu and then runs
// the after-close chain.
#pragma once

#include "engine/core/Math.h"
#include "reward_layer/MG_RewardPanelType.h"
#include "reward_layer/MG_RewardType.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

#include <string>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Node;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_Reward : public MG_RewardPopPanelBase {
public:
    MG_PopPanel_Reward() : MG_RewardPopPanelBase(MG_PopPanelType::MostRewardPanel, MG_RewardType::Gold) {}

    static constexpr const char* AdRandomLabel = "    Random x1~5";
    static constexpr const char* AdClaimLabel = "    Claim";
    static constexpr const char* AdDoubleLabel = "    Claim x2";
    static constexpr const char* FreeClaimLabel = "Claim";
    static constexpr const char* SpecialRandomLabel = "    Random x1~2";
    static constexpr const char* ClaimRewardLink = "Claim Reward!";
    static constexpr const char* ClaimRewardUnderline = "─────────";
    static constexpr const char* GiveUpLink = "Give up";
    static constexpr const char* GiveUpUnderline = "─────";

    // --- Layout references ---
    engine::Image* img_rewardIcon = nullptr;
    engine::Text* text_rewardNum = nullptr;
    engine::Text* text_buttonText = nullptr;
    engine::Text* text_claim = nullptr;
    engine::Text* text_claimUnderline = nullptr;
    engine::Text* text_title = nullptr;
    engine::Button* btn_ = nullptr;
    engine::Button* btn_claim = nullptr;
    engine::Node* go_adIcon = nullptr;
    engine::CanvasGroup* cg_nothanks = nullptr;
    // The main button's face while it asks for a video and while it claims (optional).
    const engine::Sprite* sp_adButton = nullptr;
    const engine::Sprite* sp_claimButton = nullptr;

    // --- State ---
    engine::Node* trans_btn = nullptr;
    engine::Vec2 v2_nogiveup_btnPos{0, -284};
    engine::Vec2 v2_giveup_btnPos{0, -238};
    int clickAdTime = 0;
    bool hasLookAd = false;
    bool needShowNothanks = false;
    bool needAd = false;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    // Button handlers.
    void OnButtonClick();
    void OnClaim();
    // Video callback of AdRandom gold: shows the multiplied amount behind a plain "Claim".
    void OnAdCallback();
    // Interstitial callback of the secondary link.
    void GiveupReward();
    // Adds the reward once per opening, flies it to the menu and closes the pop-up.
    void GetReward();

    // "Get Gold Reward in AdDouble RewardPanel" and "Givp up Gold Reward in AdDouble RewardPanel".
    std::string VideoDescription() const;
    std::string InterstitialDescription() const;

private:
    void SetUpMode();
    void SetUpSpecialTokenClaim();
    void SetMainButton(const char* label, bool video);
    void SetLink(const char* label, const char* underline);
    void ShowAmount(int amount);
    void MoveMainButton(engine::Vec2 pos);
    [[nodiscard]] engine::Routine WaitShowNothanks();

    engine::RoutineHandle m_nothanksRoutine;
};

} // namespace VevozuVuzeve::UI
