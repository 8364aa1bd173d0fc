// The settings drawer opened by the menu's gear: the sound and music switches and shortcuts to the
// shop, the wheel and the games. It slides in from the left over a darkening shade.
#pragma once

#include "engine/core/Math.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

namespace engine {
class Button;
class Image;
class Node;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_Setting : public MG_PopPanelBase {
public:
    MG_PopPanel_Setting() : MG_PopPanelBase(MG_PopPanelType::SettingPanel) {}

    // The darkest the shade behind the drawer gets.
    static constexpr float offsetAlpha = 0.9f;
    // Progress of the slide per second of unscaled time: the slide takes half a second.
    static constexpr float SlideSpeed = 2.0f;

    // --- Layout references ---
    engine::Button* btn_Close = nullptr;
    engine::Button* btn_Close2 = nullptr;
    engine::Button* btn_Sound = nullptr;
    engine::Button* btn_Music = nullptr;
    engine::Button* btn_Shop = nullptr; // shown only in the B build
    engine::Button* btn_Wheel = nullptr;
    engine::Button* btn_Plinko = nullptr;
    engine::Button* btn_Slots = nullptr;
    engine::Button* btn_Scratch = nullptr;
    engine::Button* btn_Dice = nullptr;
    engine::Image* img_SoundSwitch = nullptr;
    engine::Image* img_MusicSwitch = nullptr;

    // --- State ---
    // The layout draws the sound switch on and the music switch off; both faces are taken from there.
    const engine::Sprite* sp_SwitchOn = nullptr;
    const engine::Sprite* sp_SwitchOff = nullptr;
    // Where the drawer (the panel's second child) rests hidden and shown, in its parent's space.
    engine::Vec3 startPos{-1395.205f, 0, 0};
    engine::Vec3 endPos{-540, 0, 0};

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    // --- Button handlers ---
    void OnCloseButtonClick();
    void OnSoundButtonClick();
    void OnMusicButtonClick();
    void OnShopButtonClick();
    void OnWheelButtonClick();
    void OnPlinkoButtonClick();
    void OnSlotsButtonClick();
    void OnScratchButtonClick();
    void OnDiceButtonClick();

private:
    // The drawer and the shade behind it; none (logged) when the layout lacks them.
    engine::Node* Body();
    engine::Image* Shade();
    // Queues this pop-up's close once per opening; false when it is already on its way out.

};

} // namespace VevozuVuzeve::UI
