// The dice slot machine: three reels, one free spin, then spins by video. The outcome is rolled
// before the reels move; a win closes the machine into the reward pop-up.
#pragma once

#include "engine/core/Math.h"
#include "reward_layer/MG_UI_Other/MG_SlotReels.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace engine {
class AudioPlayer;
class Button;
class Image;
class SpriteAtlas;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_Slots_ButtonAnimation;

class MG_PopPanel_DiceSlots : public MG_PopPanelBase {
public:
    MG_PopPanel_DiceSlots() : MG_PopPanelBase(MG_PopPanelType::DiceSlotsPanel) {}

    // The reel strip's symbols in the strip's order, with the vertical texture offset that shows each.
    static constexpr std::array<std::pair<std::string_view, float>, 10> dic_name_offsetY{{
        {"Cash5", 0.848f},
        {"Gold5000", 0.748f},
        {"Cash100", 0.648f},
        {"Gold10000", 0.548f},
        {"Cash50", 0.448f},
        {"Gold1000", 0.348f},
        {"Cash10", 0.248f},
        {"Gold500", 0.148f},
        {"Cash25", 0.048f},
        {"7", 0.948f},
    }};
    static constexpr float SevenOffset = 0.948f;

    // --- Layout references ---
    engine::Button* btn_Spin = nullptr;
    engine::Image* img_buttonText = nullptr;
    engine::Image* img_L = nullptr;
    engine::Image* img_M = nullptr;
    engine::Image* img_R = nullptr;
    engine::Image* img_Light = nullptr;
    MG_Slots_ButtonAnimation* _ButtonAnimation = nullptr;
    engine::Text* text_nothanks = nullptr;

    // --- Taken at creation ---
    const engine::Sprite* sp_spin = nullptr;
    const engine::Sprite* sp_adAgain = nullptr;
    const engine::Sprite* sp_LightA = nullptr;
    const engine::Sprite* sp_LightB = nullptr;
    const engine::SpriteAtlas* slotsSA = nullptr;
    float finalOffsetX = 0.0f;

    // --- State ---
    bool isSpining = false;
    int rewardNum = 0;
    bool rewardIsGold = false;
    float rewardMutiple = 1;
    int clickTime = 0;
    bool needAd = false;
    engine::Color color_EndThanks{154 / 255.0f, 154 / 255.0f, 154 / 255.0f, 1.0f};
    engine::Color color_StartThanks{154 / 255.0f, 154 / 255.0f, 154 / 255.0f, 0.0f};

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnSpinButtonClick();
    void OnSpinAdCallback();
    void OnNothanksClick();
    void OnPopAdCallback();
    [[nodiscard]] engine::Routine StartSpin();
    [[nodiscard]] engine::Routine AutoShiningLight();
    [[nodiscard]] engine::Routine WaitShowNothanks();

    // The offset of a symbol by name; none when the strip has no such symbol.
    static std::optional<float> OffsetOf(std::string_view name);
    // The symbol a win shows: "Gold" or "Cash" and the amount; an amount without a symbol of its
    // own shows the largest symbol of its kind not above it (the smallest when all are above).
    static std::string SymbolFor(bool isGold, int amount, bool& exact);

    const MG_SlotReels& Reels() const { return m_reels; }

private:
    void Roll();
    void SetNothanksShown(float alpha, bool touchable);

    MG_SlotReels m_reels;
    engine::RoutineHandle m_light;
    engine::RoutineHandle m_nothanks;
    engine::AudioPlayer* m_reelSound = nullptr;
};

} // namespace VevozuVuzeve::UI
