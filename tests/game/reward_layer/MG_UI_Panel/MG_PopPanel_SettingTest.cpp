/*
 * Tests the settings drawer through its buttons: the sound and music switches, the slide in and
 * out, the two close buttons and the shortcuts to other screens. A switch press has to change the
 * stored setting, the players' mute state and the button's face together. The slide is followed
 * frame by frame through the drawer's position, the shade behind it and the canvasGroup's touch
 * flags. A shortcut first closes the drawer and then opens its target, so those tests settle
 * before they read the trace, the stored game and the panel stack.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Setting.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/reward_layer/MG_UI_Panel/PopupsTestSupport.h"
#include "reward_layer/MG_SaveManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using VevozuVuzeve::Audio::MG_AudioManager;
using VevozuVuzeve::Save::MG_SaveManager;
using VevozuVuzeve::UI::MG_GamePanelType;
using VevozuVuzeve::UI::MG_PopPanel_Setting;
using VevozuVuzeve::UI::MG_PopPanelType;

namespace {

class SettingTest : public PopupFixture {
protected:
    MG_PopPanel_Setting* OpenSetting() { return open<MG_PopPanel_Setting>(MG_PopPanelType::SettingPanel); }

    // Child 1 is the part that moves; child 0 is the shade behind it, which stays in place and
    // only changes its alpha.
    engine::Node* Drawer(MG_PopPanel_Setting* s) const { return s->node()->child(1); }
    float ShadeAlpha(MG_PopPanel_Setting* s) const {
        return s->node()->child(0)->get_component<engine::Image>()->color().a;
    }
    // How far the drawer is from its hidden place towards its shown one, 0..1.
    float Travel(MG_PopPanel_Setting* s) const {
        // Measured along x alone, which needs startPos and endPos to differ there. Halfway between
        // the two gives 0.5.
        return (Drawer(s)->local_position().x - s->startPos.x) / (s->endPos.x - s->startPos.x);
    }
};

// These tests count click sounds, so they ask for recorded audio. The flag is set in the
// constructor, which runs before SetUp.
class SettingShortcutTest : public SettingTest {
protected:
    SettingShortcutTest() { record_audio = true; }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Switches

TEST_F(SettingTest, SwitchesHandTheAudioManagerTheStateFromBeforeThePress) {
    MG_PopPanel_Setting* setting = OpenSetting();
    ASSERT_NE(setting, nullptr);
    MG_AudioManager* audio = MG_AudioManager::Instance;
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->as_bgm, nullptr);
    ASSERT_NE(setting->sp_SwitchOn, nullptr);
    ASSERT_NE(setting->sp_SwitchOff, nullptr);
    // If both faces were the same sprite, the checks on the switch faces would prove nothing.
    ASSERT_NE(setting->sp_SwitchOn, setting->sp_SwitchOff);
    // An effect player from before the press: the switch reaches every pooled player, not only new ones.
    ASSERT_NE(VevozuVuzeve::MG_Manager::Play_ButtonClick(), nullptr);

    struct Case {
        const char* name;
        bool music;
        bool before;
    };
    // In "sound on" the players start unmuted; the press must store false, mute every pooled
    // player and show the Off face. The "off" cases run the same path the other way.
    for (const Case& c : {Case{"sound on", false, true}, Case{"sound off", false, false},
                          Case{"music on", true, true}, Case{"music off", true, false}}) {
        SCOPED_TRACE(c.name);
        if (c.music)
            MG_SaveManager::set_MusicOn(c.before);
        else
            MG_SaveManager::set_SoundOn(c.before);
        // Players start in the state the press must change them from.
        audio->as_bgm->set_mute(!c.before);
        for (engine::AudioPlayer* p : audio->as_all)
            p->set_mute(!c.before);

        (c.music ? setting->btn_Music : setting->btn_Sound)->click();

        EXPECT_EQ(c.music ? MG_SaveManager::MusicOn() : MG_SaveManager::SoundOn(), !c.before);
        const bool mutedNow = c.before; // the manager mutes exactly when handed "was on"
        // Music is judged by the one background player, sound by every player in the pool.
        if (c.music) {
            EXPECT_EQ(audio->as_bgm->mute(), mutedNow);
            EXPECT_EQ(setting->img_MusicSwitch->sprite(),
                      c.before ? setting->sp_SwitchOff : setting->sp_SwitchOn);
        } else {
            for (engine::AudioPlayer* p : audio->as_all)
                EXPECT_EQ(p->mute(), mutedNow);
            EXPECT_EQ(setting->img_SoundSwitch->sprite(),
                      c.before ? setting->sp_SwitchOff : setting->sp_SwitchOn);
        }
    }
}

TEST_F(SettingTest, EveryOpeningShowsTheStoredSwitches) {
    // The two settings start out opposite and are both swapped before the second opening. A panel
    // that kept its old faces, or mixed up the two switches, would fail.
    MG_SaveManager::set_SoundOn(false);
    MG_SaveManager::set_MusicOn(true);
    MG_PopPanel_Setting* setting = OpenSetting();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->img_SoundSwitch->sprite(), setting->sp_SwitchOff);
    EXPECT_EQ(setting->img_MusicSwitch->sprite(), setting->sp_SwitchOn);

    setting->btn_Close->click();
    settle();
    MG_SaveManager::set_SoundOn(true);
    MG_SaveManager::set_MusicOn(false);
    ASSERT_EQ(OpenSetting(), setting) << "the pop-up is created once and reused";
    EXPECT_EQ(setting->img_SoundSwitch->sprite(), setting->sp_SwitchOn);
    EXPECT_EQ(setting->img_MusicSwitch->sprite(), setting->sp_SwitchOff);
}

TEST_F(SettingTest, WithoutAnAudioManagerTheSwitchIsStoredAndTheFaceStillTurns) {
    MG_PopPanel_Setting* setting = OpenSetting();
    ASSERT_NE(setting, nullptr);
    MG_AudioManager* audio = MG_AudioManager::Instance;
    // The manager is gone only for the duration of the press and is put back before the checks, so
    // the rest of the test finds it again.
    MG_AudioManager::Instance = nullptr;
    MG_SaveManager::set_SoundOn(true);
    setting->btn_Sound->click();
    MG_AudioManager::Instance = audio;

    // The stored value and the face change without the manager; the one trace of its absence is
    // the warning in the log.
    EXPECT_FALSE(MG_SaveManager::SoundOn());
    EXPECT_EQ(setting->img_SoundSwitch->sprite(), setting->sp_SwitchOff);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Set MG_AudioManager Error : no audio manager"));
}

// ---------------------------------------------------------------------------------------------
// The drawer's slide

TEST_F(SettingTest, DrawerSlidesInWithAQuarticEaseOverADarkeningShade) {
    // Opened without the helper so that the slide can be watched from its first frame.
    ui->ShowPopPanelAsync(MG_PopPanelType::SettingPanel);
    auto* setting = dynamic_cast<MG_PopPanel_Setting*>(ui->LoadedPanel_Dic.at(5).get());
    ASSERT_NE(setting, nullptr);

    std::vector<float> travel; // each new place of the drawer while it moves
    int frames_taken = 0;
    // The limit of 120 frames keeps a drawer that never arrives from hanging the test.
    while (!setting->canvasGroup->interactable() && frames_taken < 120) {
        frames(1);
        ++frames_taken;
        EXPECT_NEAR(ShadeAlpha(setting), Travel(setting) * MG_PopPanel_Setting::offsetAlpha, 1e-4f)
            << "the shade darkens with the drawer's travel";
        // Frames in which the drawer has not left its start or has not moved since the last one
        // are skipped, so the list holds one entry per step of the slide.
        if (Travel(setting) > 0 && (travel.empty() || Travel(setting) != travel.back()))
            travel.push_back(Travel(setting));
        if (!setting->canvasGroup->interactable()) {
            EXPECT_FLOAT_EQ(setting->canvasGroup->alpha(), 1)
                << "the panel shows at once, only the drawer moves";
        }
    }

    // Progress grows by 2 x 1/60 a frame: 30 steps of 1 - (1 - p)^4, i.e. half a second.
    ASSERT_EQ(travel.size(), 30u);
    for (std::size_t i = 0; i < travel.size(); ++i) {
        // Step 0 has p = 1/30 and a travel of about 0.127; at p = 0.5 it is already 0.9375, and
        // the last step gives exactly 1. The fast start is what tells this curve from a linear
        // slide.
        const float p = std::min(1.0f, static_cast<float>(i + 1) / 30.0f);
        EXPECT_NEAR(travel[i], 1 - std::pow(1 - p, 4.0f), 1e-3f) << "step " << i;
    }
    // Leaves six frames beyond the 30 steps for the opening to begin and finish.
    EXPECT_LE(frames_taken, 36);
    EXPECT_EQ(Drawer(setting)->local_position(), setting->endPos);
    EXPECT_FLOAT_EQ(ShadeAlpha(setting), 0.9f);
    EXPECT_TRUE(setting->canvasGroup->blocks_raycasts());
}

// A frame long enough to step the progress past 2 would, with the bare quartic, leave the shade
// at no darkness at all; the progress is held at 1 instead.
TEST_F(SettingTest, ALongFrameStillEndsTheSlideShownAndDark) {
    ui->ShowPopPanelAsync(MG_PopPanelType::SettingPanel);
    auto* setting = dynamic_cast<MG_PopPanel_Setting*>(ui->LoadedPanel_Dic.at(5).get());
    ASSERT_NE(setting, nullptr);
    frames(2);
    // At two units of progress a second, this one frame is worth 2.4, well beyond the end of the
    // slide.
    frames(1, 1.2);
    frames(3);
    EXPECT_TRUE(setting->canvasGroup->interactable());
    EXPECT_EQ(Drawer(setting)->local_position(), setting->endPos);
    EXPECT_FLOAT_EQ(ShadeAlpha(setting), 0.9f);
}

TEST_F(SettingTest, ClosingSlidesTheDrawerOutAndLetsTouchesThrough) {
    MG_PopPanel_Setting* setting = OpenSetting();
    ASSERT_NE(setting, nullptr);

    setting->btn_Close->click();
    EXPECT_FALSE(setting->canvasGroup->interactable()) << "no second press while it slides out";
    // A quarter second is half of the slide, so the drawer is caught on its way, neither shown nor
    // hidden.
    frames(15);
    EXPECT_GT(Travel(setting), 0.0f);
    EXPECT_LT(Travel(setting), 0.5f) << "by a quarter second the quartic has taken it most of the way";
    EXPECT_NEAR(ShadeAlpha(setting), Travel(setting) * 0.9f, 1e-4f);
    EXPECT_TRUE(droppable.empty()) << "Plinko stays suspended until the drawer is gone";
    settle();

    EXPECT_FALSE(on_stack(setting));
    EXPECT_EQ(Drawer(setting)->local_position(), setting->startPos);
    EXPECT_FLOAT_EQ(setting->canvasGroup->alpha(), 0);
    EXPECT_FALSE(setting->canvasGroup->blocks_raycasts());
    EXPECT_EQ(droppable, std::vector<bool>{true})
        << "the gear suspended Plinko's drops; closing resumes them";
    // Closing also tells the menu to resume, not just Plinko.
    EXPECT_TRUE(traced("resume menu"));
}

TEST_F(SettingTest, BothCloseButtonsCloseThePopUpOnce) {
    MG_PopPanel_Setting* setting = OpenSetting();
    ASSERT_NE(setting, nullptr);
    for (engine::Button* close : {setting->btn_Close, setting->btn_Close2}) {
        SCOPED_TRACE(close->node()->name());
        // The first button leaves the pop-up closed, so it has to be opened again for the second
        // one. The comparison confirms that it is the same panel, which keeps the button pointers
        // valid.
        ASSERT_EQ(OpenSetting(), setting);
        // Cleared after the opening, so a warning found below can only come from the two presses.
        log.clear();
        close->click();
        // Pressed again with no frame in between, while the first press is still closing the
        // drawer.
        close->click();
        settle();
        EXPECT_FALSE(on_stack(setting));
        EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "panel has not show"))
            << "a second press while closing queues nothing";
    }
}

// ---------------------------------------------------------------------------------------------
// Shortcuts

class SettingShopButtonTest : public SettingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingShopButtonTest, ShopShortcutIsOfferedOnlyInTheBBuild) {
    // Stored before the drawer opens, because the button's visibility is read right after the
    // opening.
    MG_SaveManager::set_PackB(GetParam());
    MG_PopPanel_Setting* setting = OpenSetting();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->btn_Shop->node()->active_self(), GetParam());
}

// Runs the test once with the flag off and once with it on.
INSTANTIATE_TEST_SUITE_P(PackB, SettingShopButtonTest, ::testing::Bool());

TEST_F(SettingShortcutTest, EachShortcutClosesTheDrawerThenOpensItsTarget) {
    MG_PopPanel_Setting* setting = OpenSetting();
    ASSERT_NE(setting, nullptr);

    struct Case {
        engine::Button* button;
        const char* opened; // the trace line of what opens; none for Plinko, which has no board here
        int game;           // the stored game afterwards
        int clicks;         // the shortcut's own click sound and the menu handler's
        bool popUp;         // it opens a pop-up (closed again before the next case)
    };
    const int rgl = static_cast<int>(MG_GamePanelType::RedGreenLight);
    // The order matters: Wheel and Shop open pop-ups and leave the stored game alone, so they come
    // while it is still RedGreenLight. A game shortcut placed before them would change the value
    // they expect.
    const std::vector<Case> cases = {
        {setting->btn_Wheel, "enter Wheel", rgl, 1, true},
        {setting->btn_Shop, "enter Shop", rgl, 1, true},
        {setting->btn_Dice, "enter Dice", static_cast<int>(MG_GamePanelType::DicePanel), 1, false},
        {setting->btn_Slots, "enter Slots", static_cast<int>(MG_GamePanelType::SlotsPanel), 1, false},
        {setting->btn_Scratch, "enter Scratch", static_cast<int>(MG_GamePanelType::ScratchPanel), 1, false},
        {setting->btn_Plinko, nullptr, static_cast<int>(MG_GamePanelType::PlinkPanel), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->node()->name());
        ASSERT_EQ(OpenSetting(), setting);
        // Trace and sounds are cleared after the drawer has opened, so what is read below belongs
        // to the shortcut.
        clear_trace();
        recorded_audio()->played.clear();

        c.button->click();
        // Waits for both halves, the drawer closing and the target opening.
        settle();

        EXPECT_FALSE(on_stack(setting));
        EXPECT_EQ(clicks(), c.clicks);
        EXPECT_EQ(MG_SaveManager::Current_GamePanel(), c.game);
        if (c.opened) {
            EXPECT_TRUE(traced(c.opened));
        }
        // The pop-up's entry is the only one on the stack, which shows that the drawer left it
        // first. It is closed here so that the next case starts from an empty stack.
        if (c.popUp) {
            ASSERT_EQ(ui->Panel_Stack.size(), 1u);
            ui->CloseTopPopPanelAsync();
            settle();
        }
        EXPECT_TRUE(ui->Panel_Stack.empty());
    }
}

TEST_F(SettingShortcutTest, GameShortcutsFollowTheMenuWhileGamesMayNotChange) {
    MG_PopPanel_Setting* setting = OpenSetting();
    ASSERT_NE(setting, nullptr);
    // Set after the drawer has opened, so the rule is applied when the shortcut is pressed.
    manager->canChangeGame = false;
    clear_trace();

    setting->btn_Dice->click();
    settle();

    EXPECT_FALSE(on_stack(setting)) << "the drawer closes either way";
    EXPECT_FALSE(traced("enter Dice"));
    // The stored game must stay as it was too; otherwise the refused change would still show up in
    // the save.
    EXPECT_EQ(MG_SaveManager::Current_GamePanel(), static_cast<int>(MG_GamePanelType::RedGreenLight));
}

TEST_F(SettingShortcutTest, ASecondShortcutWhileClosingIsIgnored) {
    MG_PopPanel_Setting* setting = OpenSetting();
    ASSERT_NE(setting, nullptr);
    clear_trace();
    // Both presses come before any frame runs. The first one wins and closes the drawer, and the
    // second must not replace its target or queue another.
    setting->btn_Dice->click();
    setting->btn_Wheel->click();
    settle();
    EXPECT_TRUE(traced("enter Dice"));
    EXPECT_FALSE(traced("enter Wheel"));
    EXPECT_TRUE(ui->Panel_Stack.empty());
}
