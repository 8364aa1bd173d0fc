// The lucky wheel: one ticket a spin, the result rolled before the wheel turns, the wheel run onto
// that segment with an overshoot and a return, then the segment's reward pop-up. Every third spin
// locks the wheel for an hour unless a video is watched; without tickets it stays shut until
// midnight. The panel hides by its canvas group, so its countdown keeps running while it is closed.
#pragma once

#include "reward_layer/MG_GameConfig/MG_Wheel_RewardType.h"
#include "reward_layer/MG_UI_Panel/MG_PanelRefreshHooks.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class AudioPlayer;
class Button;
class Image;
class Node;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_Wheel : public MG_PopPanelBase, public MG_WheelPanelHooks {
public:
    MG_PopPanel_Wheel() : MG_PopPanelBase(MG_PopPanelType::WheelPanel) {}

    static constexpr float SegmentDegrees = 30.0f;
    static constexpr float SpinSeconds = 0.6f;
    static constexpr float SpinSpeed = 800.0f;     // degrees per second, clockwise
    static constexpr float BackSpeedStart = 300.0f; // overshoot speed when the wheel is set on target
    static constexpr float BackSlowdown = 40.0f;   // per frame while overshooting
    static constexpr float BackSpeedup = 20.0f;    // per frame while returning
    static constexpr float StopWindow = 2.0f;      // degrees
    // The longest frame the spin steps by: a stall of the device slows the wheel instead of
    // throwing it past its stop.
    static constexpr float MaxSpinStep = 1.0f / 20.0f;
    static constexpr float FlashSeconds = 0.3f;
    static constexpr int SpinsPerLock = 3;
    static constexpr float LockedLabelX = 55.0f;
    static constexpr float LabelY = 8.2782f;
    static constexpr float LightsStepDegrees = 15.0f;

    static constexpr const char* SpinLabel = "SPIN";
    static constexpr const char* LockedLabel = "SPEED UP";
    static constexpr const char* TicketPrefix = "Ticket x";
    static constexpr const char* VideoLockHint = "Watch a video to spin now";
    static constexpr const char* TicketLockHint = "New tickets tomorrow";
    static constexpr const char* UnlockVideoDes = "wheel unlock";
    static constexpr const char* InterstitialDes = "wheel Interstitial video";
    static constexpr const char* ConfigMismatchError =
        "Config MG_Wheel Reward Error : config file is not matched in wheel.";
    static constexpr const char* NoRollError = "Spin MG_Wheel Error : no reward random, no ticket spent.";

    // --- Layout references ---
    std::vector<engine::Image*> img_AllIcons;
    std::vector<engine::Text*> text_AllTexts;
    engine::Node* rect_wheel = nullptr;
    engine::Node* go_lock = nullptr;
    engine::Node* go_adicon = nullptr;
    engine::Image* img_midhandle = nullptr;
    engine::Text* text_locktime = nullptr;
    engine::Text* text_wheelticket = nullptr;
    engine::Text* text_speedup = nullptr;
    engine::Node* rect_speedup = nullptr;
    engine::Button* btn_Speedup = nullptr;
    engine::Button* btn_Close = nullptr;
    // The lit bulbs of the rim (optional): stepped round so the lights chase, faster while spinning.
    engine::Node* trans_lights = nullptr;
    // The line under the countdown (optional): how the lock can end.
    engine::Text* text_lockhint = nullptr;
    // The spin button's face when it spins and when it asks for a video (optional).
    const engine::Sprite* sp_spinButton = nullptr;
    const engine::Sprite* sp_videoButton = nullptr;

    // --- State ---
    std::map<GameConfig::MG_Wheel_RewardType, const engine::Sprite*> dic_type_sprite;
    std::vector<GameConfig::MG_Wheel_RewardType> _Wheel_RewardTypes;
    std::vector<int> _Wheel_RewardNums;
    bool isRotating = false;
    int rewardIndex = -1;
    int clickTime = 0;
    bool isAdLock = false;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override;
    void OnResume() override;
    engine::Routine OnExit() override;

    void OnSpinClick();
    void OnCloseClick();
    void AdCallback();
    void OnIntersititialCallback();
    void CheckLock();
    void UpdateWheelTicketShow() override;

    // 1500 reads "1,500"; below 1000 and above 999999 no separator.
    static std::string GetShowNumString(int num);
    // Where the wheel stops for a segment: (-30 x index - 90) in 0..359.
    static float TargetAngle(int index);
    // The signed way from `from` to `to` round the circle, in -180..180.
    static float WrapDifference(float from, float to);

private:
    [[nodiscard]] engine::Routine RotateToReward();
    [[nodiscard]] engine::Routine ChaseLights();
    void SetMidhandle(float alpha);
    void StopSpinSound();

    engine::RoutineHandle m_countdown;
    engine::RoutineHandle m_rotation;
    engine::AudioPlayer* m_spinSound = nullptr;
    bool m_configMatched = false;
};

} // namespace VevozuVuzeve::UI
