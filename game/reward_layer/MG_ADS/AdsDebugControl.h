// A developer's control for the ad service, placed only by test and debug layouts: buttons that
// ask for a rewarded video and an interstitial the way the game's pop-ups do (with their own press
// counter), one that opens the SDK's mediation debugger, and a line that tells what came back.
//
//   { "type": "AdsDebugControl", "btn_RewardVideo": "@btn_RewardVideo", "btn_Interstitial": "@...",
//     "btn_Debugger": "@btn_Debugger", "text_Result": "@text_Result" }
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace VevozuVuzeve {

class AdsDebugControl : public engine::Component {
public:
    engine::Button* btn_RewardVideo = nullptr;
    engine::Button* btn_Interstitial = nullptr;
    engine::Button* btn_Debugger = nullptr;
    engine::Text* text_Result = nullptr;

    int clickAdTime = 0; // presses since the last paid video, as the pop-ups count them
    bool lastReady = false;
    int rewardsPaid = 0;
    int interstitialsDone = 0;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

private:
    void OnRewardVideoClick();
    void OnInterstitialClick();
    void OnDebuggerClick();
    void RefreshText();
};

} // namespace VevozuVuzeve
