/*
 * Runs the settings drawer: OnEnter shows the stored switch states and slides the drawer in, and
 * OnExit plays the same slide backwards. Both move the panel's second child and darken or lighten
 * its first through shared helpers that tolerate a missing node. The sound and music handlers
 * update the save, the audio manager and the switch face together. Every shortcut calls Close
 * first and goes on only if that succeeds, so one opening leads to at most one destination.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Setting.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "reward_layer/MG_AudioManager.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;

namespace {

// Progress held at 1: past the end the quartic would swing back, and a long frame can step past it.
float SlideEase(float progress) {
    return engine::apply_ease(engine::Ease::OutQuart, progress);
}

float SlideStep() {
    // Unscaled time keeps the drawer moving when the game's time scale is 0. At 60 frames a second
    // a step is 2 / 60, about 0.033, so the slide takes some 30 frames.
    return MG_PopPanel_Setting::SlideSpeed * engine::time().unscaled_delta_time();
}

// An eased value of 0 puts the body at from and 1 puts it at to; OnExit reverses the slide by
// swapping the two points.
void Place(engine::Node* body, engine::Vec3 from, engine::Vec3 to, float eased) {
    if (body)
        body->set_local_position(from + (to - from) * eased);
}

void SetShade(engine::Image* shade, float alpha) {
    if (shade)
        shade->set_color({0, 0, 0, alpha});
}

// The handler name only serves the warning. Callers must check for null, which comes back when
// either the UI manager or its menu panel is absent.
MG_MenuPanel* Menu(const char* handler) {
    MG_UIManager* ui = MG_UIManager::Instance;
    MG_MenuPanel* menu = ui ? ui->MenuPanel : nullptr;
    if (!menu) {
        engine::log_warning("{} MG_MenuPanel Error : panel has not show.", handler);
        return nullptr;
    }
    return menu;
}

void ResumePlinko() {
    // The hook is a replaceable callback and may be empty, hence the test before the call.
    if (MG_MenuPanel::PlinkoSetDroppable)
        MG_MenuPanel::PlinkoSetDroppable(true);
}

// The switches hand the audio manager the setting as it was before the press.
Audio::MG_AudioManager* AudioManager(const char* what) {
    Audio::MG_AudioManager* audio = Audio::MG_AudioManager::Instance;
    // Only a warning, because the handlers save the new setting before they ask for the manager;
    // the choice is kept even when nothing can apply it now.
    if (!audio)
        engine::log_warning("Set MG_AudioManager Error : no audio manager; the {} switch is only stored.",
                            what);
    return audio;
}

} // namespace

void MG_PopPanel_Setting::load_fields(engine::FieldReader& fields) {
    REQUIRE_FIELD(fields, btn_Close);
    REQUIRE_FIELD(fields, btn_Close2);
    REQUIRE_FIELD(fields, btn_Sound);
    REQUIRE_FIELD(fields, btn_Music);
    REQUIRE_FIELD(fields, btn_Shop);
    REQUIRE_FIELD(fields, btn_Wheel);
    REQUIRE_FIELD(fields, btn_Plinko);
    REQUIRE_FIELD(fields, btn_Slots);
    REQUIRE_FIELD(fields, btn_Scratch);
    REQUIRE_FIELD(fields, btn_Dice);
    REQUIRE_FIELD(fields, img_SoundSwitch);
    REQUIRE_FIELD(fields, img_MusicSwitch);
    READ_FIELD(fields, startPos);
    READ_FIELD(fields, endPos);
}

void MG_PopPanel_Setting::on_created() {
    MG_UIBase::on_created();
    btn_Close->on_click = [this] { OnCloseButtonClick(); };
    btn_Close2->on_click = [this] { OnCloseButtonClick(); };
    btn_Sound->on_click = [this] { OnSoundButtonClick(); };
    btn_Music->on_click = [this] { OnMusicButtonClick(); };
    btn_Shop->on_click = [this] { OnShopButtonClick(); };
    btn_Wheel->on_click = [this] { OnWheelButtonClick(); };
    btn_Plinko->on_click = [this] { OnPlinkoButtonClick(); };
    btn_Slots->on_click = [this] { OnSlotsButtonClick(); };
    btn_Scratch->on_click = [this] { OnScratchButtonClick(); };
    btn_Dice->on_click = [this] { OnDiceButtonClick(); };

    // The shop speaks of cashing out: only the B build offers it.
    btn_Shop->node()->set_active(MG_SaveManager::PackB());

    // Must be read before the first OnEnter, which overwrites both images with the saved states.
    // Taken later, the two faces could be the same sprite or swapped.
    sp_SwitchOn = img_SoundSwitch->sprite();
    sp_SwitchOff = img_MusicSwitch->sprite();

    // Neither gap stops the pop-up: Place and SetShade skip null, so it still opens and closes,
    // and the log is the only sign of a broken layout.
    if (!node()->child(1))
        engine::log_error(
            "Create MG_PopPanel_Setting Error : the drawer must be the panel's second child; it has {} "
            "child(ren). The pop-up appears without sliding.",
            node()->child_count());
    else if (!Shade())
        engine::log_error(
            "Create MG_PopPanel_Setting Error : the panel's first child needs an Image for the shade.");
}

engine::Node* MG_PopPanel_Setting::Body() {
    return node()->child(1);
}

engine::Image* MG_PopPanel_Setting::Shade() {
    engine::Node* first = node()->child(0);
    return first ? first->get_component<engine::Image>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

engine::Routine MG_PopPanel_Setting::OnEnter() {
    BeginOpening();
    // Read from the save on each opening, so the faces are right even if a setting changed while
    // the drawer was closed.
    img_MusicSwitch->set_sprite(MG_SaveManager::MusicOn() ? sp_SwitchOn : sp_SwitchOff);
    img_SoundSwitch->set_sprite(MG_SaveManager::SoundOn() ? sp_SwitchOn : sp_SwitchOff);
    co_await engine::next_frame();

    engine::Node* body = Body();
    engine::Image* shade = Shade();
    // The drawer starts out of sight whatever the layout left it at, so the first frame never flashes it.
    Place(body, startPos, endPos, 0);
    SetShade(shade, 0);
    // The panel turns visible only after the drawer is parked at startPos. It blocks taps to what
    // lies behind from this point, but its own buttons stay off until the slide is over.
    if (canvasGroup) {
        canvasGroup->set_blocks_raycasts(true);
        canvasGroup->set_alpha(1);
    }
    float progress = 0;
    co_await engine::next_frame();

    // Eased progress drives the position and the shade together. Halfway, at 0.5, OutQuart gives 1
    // - 0.5^4 = 0.9375: the drawer's x is about -593 on its way from -1395 to -540, and the
    // shade's alpha is about 0.84 of its 0.9.
    do {
        progress += SlideStep();
        const float eased = SlideEase(progress);
        Place(body, startPos, endPos, eased);
        SetShade(shade, eased * offsetAlpha);
        co_await engine::next_frame();
    } while (progress < 1);

    co_await engine::next_frame();
    // Rests the drawer exactly on endPos, wherever the last step put it.
    if (body)
        body->set_local_position(endPos);
    if (canvasGroup)
        canvasGroup->set_interactable(true);
}

engine::Routine MG_PopPanel_Setting::OnExit() {
    EndOpening();
    // Turned off before the slide so that no button can be pressed on a drawer that is leaving.
    if (canvasGroup)
        canvasGroup->set_interactable(false);
    engine::Node* body = Body();
    engine::Image* shade = Shade();
    float progress = 0;
    co_await engine::next_frame();

    do {
        progress += SlideStep();
        const float eased = SlideEase(progress);
        Place(body, endPos, startPos, eased);
        // The shade starts from its full 0.9 and fades as the drawer moves out.
        SetShade(shade, (1 - eased) * offsetAlpha);
        co_await engine::next_frame();
    } while (progress < 1);

    if (body)
        body->set_local_position(startPos);
    // Raycasts stay blocked until the slide has ended, so taps cannot reach the menu early. They
    // must be released here, or the invisible panel would go on swallowing them.
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_blocks_raycasts(false);
    }
    // The menu's gear suspended Plinko's drops; back on the board, taps drop balls again.
    ResumePlinko();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void MG_PopPanel_Setting::OnCloseButtonClick() {
    MG_Manager::Play_ButtonClick();
    Close();
}

void MG_PopPanel_Setting::OnSoundButtonClick() {
    MG_Manager::Play_ButtonClick();
    const bool old = MG_SaveManager::SoundOn();
    // The save is flipped first, while the audio manager gets the old value: with sound on, old is
    // true, false is stored, true is passed on and the face turns to off.
    MG_SaveManager::set_SoundOn(!old);
    if (auto* audio = AudioManager("sound"))
        audio->SetSoundState(old);
    img_SoundSwitch->set_sprite(old ? sp_SwitchOff : sp_SwitchOn);
}

void MG_PopPanel_Setting::OnMusicButtonClick() {
    MG_Manager::Play_ButtonClick();
    const bool old = MG_SaveManager::MusicOn();
    MG_SaveManager::set_MusicOn(!old);
    if (auto* audio = AudioManager("music"))
        audio->SetMusicState(old);
    img_MusicSwitch->set_sprite(old ? sp_SwitchOff : sp_SwitchOn);
}

void MG_PopPanel_Setting::OnShopButtonClick() {
    MG_Manager::Play_ButtonClick();
    // A second tap during the close gets false from Close and so cannot request the shop twice.
    if (Close() && MG_UIManager::Instance)
        MG_UIManager::Instance->ShowPopPanelAsync(MG_PopPanelType::ShopPanel);
}

void MG_PopPanel_Setting::OnWheelButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (Close() && MG_UIManager::Instance)
        MG_UIManager::Instance->ShowPopPanelAsync(MG_PopPanelType::WheelPanel);
}

void MG_PopPanel_Setting::OnPlinkoButtonClick() {
    MG_Manager::Play_ButtonClick();
    if (!Close())
        return;
    // Fetched after the close has been queued, so without a menu the drawer still closes and only
    // the game fails to open.
    if (auto* menu = Menu("OnPlinkButtonClick"))
        menu->OnPlinkButtonClick();
}

// The three game shortcuts below leave the click sound to the menu's handlers.

void MG_PopPanel_Setting::OnSlotsButtonClick() {
    // Checked before the menu is called, so repeated taps cannot start the game twice.
    if (!Close())
        return;
    if (auto* menu = Menu("OnSlotsButtonClick"))
        menu->OnSlotsButtonClick();
}

void MG_PopPanel_Setting::OnScratchButtonClick() {
    if (!Close())
        return;
    if (auto* menu = Menu("OnScratchButtonClick"))
        menu->OnScratchButtonClick();
}

void MG_PopPanel_Setting::OnDiceButtonClick() {
    if (!Close())
        return;
    if (auto* menu = Menu("OnDiceButtonClick"))
        menu->OnDiceButtonClick();
}

} // namespace VevozuVuzeve::UI
