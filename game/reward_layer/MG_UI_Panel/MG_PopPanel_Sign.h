// The seven-day sign-in calendar. Once a calendar day the player signs the next day: with a video
// the day's reward is multiplied, with the no-thanks link it is paid once. The first week pays the
// table below; every sign-in after it pays scratch tickets. Missed days keep the progress.
#pragma once

#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Node;
class Text;
class SpriteAtlas;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_Sign_Day;

class MG_PopPanel_Sign : public MG_PopPanelBase {
public:
    MG_PopPanel_Sign() : MG_PopPanelBase(MG_PopPanelType::SignPanel) {}

    static constexpr int Days = 7;
    static constexpr std::array<int, Days> rewards{2000, 100, 2000, 2000, 100, 100, 100};
    static constexpr std::array<bool, Days> isGold{true, false, true, true, false, false, false};
    static constexpr std::array<float, Days> rewardmutiples{3.0f, 1.5f, 1.5f, 5.0f, 1.5f, 1.5f, 5.0f};
    static constexpr int LaterTickets = 1;
    static constexpr float LaterVideoMutiple = 5.0f;
    static constexpr const char* DefaultSignState = "0000000";
    static constexpr const char* SignLabelPrefix = "    Claim x";

    static constexpr const char* SignedTip = "You have signed today.";
    static constexpr const char* VideoDes = "signin ad";
    static constexpr const char* CellsError = "Set MG_Sign Reward Error : exist is not match config.";

    // --- Layout references ---
    std::vector<MG_PopPanel_Sign_Day*> list_alldays;
    engine::Button* btn_Sign = nullptr;
    engine::Button* btn_Nothanks = nullptr;
    engine::Button* btn_Close = nullptr;
    engine::CanvasGroup* cg_nothanks = nullptr;
    // The sign button's label and video icon (optional): the label names the day's multiple.
    engine::Text* text_sign = nullptr;
    engine::Node* go_adIcon = nullptr;

    // --- State ---
    engine::Image* img_close = nullptr;
    const engine::SpriteAtlas* signSA = nullptr;
    const engine::Sprite* sp_gold = nullptr;
    const engine::Sprite* sp_cash = nullptr;
    const engine::Sprite* sp_reawrd7 = nullptr;
    const engine::Sprite* sp_scratchTicket = nullptr;
    const engine::Sprite* sp_yestodayBg = nullptr;
    const engine::Sprite* sp_todayBg = nullptr;
    const engine::Sprite* sp_today7Bg = nullptr;
    const engine::Sprite* sp_tomorrowBg = nullptr;
    const engine::Sprite* sp_tomorrow7Bg = nullptr;
    int clickTime = 0;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnSignButtonClick();
    void OnNothanksClick();
    void OnCloseClick();
    // The video's reward: signs today with the day's multiple.
    void OnAdCallback();

    // The sign-in count and the seven-character state, repaired (and logged) when the store holds
    // something no sign-in could have written.
    static int ReadSignDay();
    static std::string ReadSignState();
    // A gold amount times its multiple in its shortest decimal form (6000, 3000, 2500.5).
    static std::string ShowMutiplied(int reward, float mutiple);

private:
    [[nodiscard]] engine::Routine WaitShowNothanks();
    void FillDays(bool can);
    void ShowSignLabel(bool can);
    // Records today's sign-in and hands the reward on; false when today was signed already.
    bool Sign(bool withVideo);
    void CloseWithSignedTip();
    void ShowControlsAtOnce();

    engine::RoutineHandle m_nothanksRoutine;
    engine::RoutineHandle m_closeFade;
};

} // namespace VevozuVuzeve::UI
