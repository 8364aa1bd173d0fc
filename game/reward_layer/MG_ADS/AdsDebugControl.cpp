/*
 * Wires three debug buttons to a rewarded video, an interstitial and the SDK's debugger, and shows
 * the running counters in one line of text. Each ad callback updates its counter and redraws that
 * line.
 */
#include "reward_layer/MG_ADS/AdsDebugControl.h"

#include "engine/core/ComponentRef.h"

#include "engine/resources/FieldReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_ADS/Ads.h"
#include "reward_layer/MG_Manager.h"

#include <fmt/format.h>

namespace VevozuVuzeve {

void AdsDebugControl::load_fields(engine::FieldReader& fields) {
    READ_FIELD(fields, btn_RewardVideo);
    READ_FIELD(fields, btn_Interstitial);
    READ_FIELD(fields, btn_Debugger);
    READ_FIELD(fields, text_Result);
}

void AdsDebugControl::on_created() {
    if (btn_RewardVideo)
        btn_RewardVideo->on_click = [this] { OnRewardVideoClick(); };
    if (btn_Interstitial)
        btn_Interstitial->on_click = [this] { OnInterstitialClick(); };
    if (btn_Debugger)
        btn_Debugger->on_click = [this] { OnDebuggerClick(); };
    RefreshText();
}

void AdsDebugControl::OnRewardVideoClick() {
    MG_Manager::Play_ButtonClick();
    // Raised before the request: a first press passes 1, and a second without a reward between
    // passes 2, from which Ads closes the top pop-up on giving up. A paid reward starts the count
    // again at 0.
    clickAdTime += 1;
    // The callback may come after this component is gone, so it tests self before touching any
    // member.
    lastReady = MG_Manager::ShowRV(
        [this, self = engine::ComponentRef<AdsDebugControl>(this)] {
            if (!self)
                return;
            clickAdTime = 0;
            rewardsPaid += 1;
            RefreshText();
        },
        clickAdTime, "debug video");
    RefreshText();
}

// Counts finished requests rather than ads seen, because Ads also runs the callback when no
// interstitial is ready.
void AdsDebugControl::OnInterstitialClick() {
    MG_Manager::Play_ButtonClick();
    MG_Manager::ShowIV(
        [this, self = engine::ComponentRef<AdsDebugControl>(this)] {
            if (!self)
                return;
            interstitialsDone += 1;
            RefreshText();
        },
        "debug interstitial");
}

void AdsDebugControl::OnDebuggerClick() {
    MG_Manager::Play_ButtonClick();
    Ads::ShowAdDebugger();
}

void AdsDebugControl::RefreshText() {
    if (text_Result)
        text_Result->set_text(fmt::format("press {} ready {} paid {} closed {}", clickAdTime,
                                          lastReady ? "yes" : "no", rewardsPaid, interstitialsDone));
}

} // namespace VevozuVuzeve
