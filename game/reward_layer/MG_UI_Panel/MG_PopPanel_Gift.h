// The gift box: its content (gold or cash and an amount) was rolled before it was queued.
// Opening it costs a rewarded video, except the very first gift; declining it costs an
// interstitial and runs the after-close chain.
#pragma once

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

class MG_PopPanel_Gift : public MG_PopPanelBase {
public:
    MG_PopPanel_Gift() : MG_PopPanelBase(MG_PopPanelType::GiftPanel) {}

    static constexpr const char* RemainingPrefix = "Remaining : ";
    static constexpr const char* FirstOpenLabel = "OPEN   ";
    static constexpr const char* OpenLabel = "OPEN";
    static constexpr const char* RewardTypeError = "Open MG_Gift Error : rewardType is error.";
    static constexpr float LightDegreesPerSecond = -4.0f;

    // --- Layout references ---
    engine::Text* text_remaining = nullptr;
    engine::Text* text_button = nullptr;
    engine::Button* btn_open = nullptr;
    engine::Button* btn_giveup = nullptr;
    engine::Node* trans_light = nullptr;
    engine::Node* go_adIcon = nullptr;
    // The open button's face for a video and for the free first gift (optional).
    const engine::Sprite* sp_adButton = nullptr;
    const engine::Sprite* sp_claimButton = nullptr;

    // --- State ---
    engine::Image* img_giveup = nullptr;
    bool isGiveup = false;
    int clickAdTime = 0; // never reset: the ad service only needs to know "pressed before"

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnOpen();
    void OnGiveup();
    // Video callback, and called at once for the first gift: closes and shows the reward pop-up.
    void OpenGift();
    // Interstitial callback of the decline button.
    void Giveup();

    // "Open Gift , reward is Gold" and "Giveup Gift , reward is Gold".
    static std::string VideoDescription();
    static std::string InterstitialDescription();

private:
    [[nodiscard]] engine::Routine AutoRotateGiftLight();
    [[nodiscard]] engine::Routine WaitShowNothanks();

    engine::RoutineHandle m_lightRoutine;
    engine::RoutineHandle m_nothanksRoutine;
    bool m_opened = false;
};

} // namespace VevozuVuzeve::UI
