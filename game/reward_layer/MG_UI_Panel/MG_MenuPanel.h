// The menu: the permanent frame over the current game. It shows the counters, switches games,
// opens the service pop-ups, runs the banner, lands the flying reward icons and shows the guides.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "reward_layer/MG_GamePanelType.h"
#include "reward_layer/MG_MenuFlyTarget.h"
#include "reward_layer/MG_SpecialTokenType.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include <functional>
#include <map>
#include <vector>

namespace engine {
class Button;
class Image;
class Node;
class PagedScrollView;
class SpriteAtlas;
class Text;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_MenuPanel : public MG_UIBase {
public:
    // Guide texts, in the text engine's rich text.
    static constexpr const char* str_guidCashout =
        "<size=70><color=#FFF408>You'have won cash!</color></size>\nOnce you get up to specified amount\n"
        "you can cash out with PayPal.";
    static constexpr const char* str_guidAmazon =
        "<size=70><color=#FFF408>Win the big prize</color></size>\nOnce you meet the requirements,\n"
        "you can get a huge bonus";
    static constexpr const char* str_guid7 =
        "<size=70><color=#FFF408>Lucky Seven Day</color></size>\nCollect lucky 7 to redeem cash\nrewards";
    static constexpr const char* str_guidDimond = "<size=70><color=#FFF408>Redeem gifts</color></size>\nYou "
                                                  "can use coins to redeem\nGift Cards and more!";
    static constexpr const char* str_CashoutSP_name = "MG_Sprite_Menu_Guid_Paypal";
    static constexpr const char* str_AmazonSP_name = "MG_Sprite_Menu_Guid_Amazon";
    static constexpr const char* str_GiftSP_name = "MG_Sprite_Menu_Guid_Cashout";
    static constexpr const char* str_BlueBgSP_name = "MG_Sprite_Menu_Guid_B";
    static constexpr const char* str_GreenBgSP_name = "MG_Sprite_Menu_Guid_G";
    static constexpr const char* str_OrangeBgSP_name = "MG_Sprite_Menu_Guid_O";

    // The guide bubble's height on ordinary and on tall screens.
    static constexpr float GuidYNormal = 513;
    static constexpr float GuidYTall = 600;
    // Where the top bar goes on tall screens, out of the way of a notch.
    static constexpr engine::Vec2 TopPosTall{0, -87};
    // How far the button of the game on screen stands out of the bottom bar.
    static constexpr float CurrentGameRaise = 26;

    // --- Layout references ---
    engine::PagedScrollView* BannerView = nullptr;
    std::vector<engine::Image*> Dots; // one per banner page; index 3 only in B mode
    engine::Node* Tabs = nullptr;     // shown while the scratch, dice or slot game is current
    engine::Button* btn_Setting = nullptr;
    engine::Button* btn_Wheel = nullptr;
    engine::Button* btn_Sign = nullptr;
    engine::Button* btn_Scratch = nullptr;
    engine::Button* btn_Dice = nullptr;
    engine::Button* btn_Slots = nullptr;
    engine::Button* btn_shop = nullptr;
    engine::Button* btn_Gold = nullptr;
    engine::Button* btn_Cash = nullptr;
    engine::Button* btn_SpecialToken = nullptr;
    engine::Button* btn_Free = nullptr;
    engine::Button* btn_Plink = nullptr;
    engine::Button* btn_RedGreenLight = nullptr;
    engine::Text* text_Gold = nullptr;
    engine::Text* text_Cash = nullptr;
    engine::Text* text_ScratchTicketNum = nullptr;
    engine::Text* text_SpecialToken = nullptr;
    engine::Image* img_SpecialToken = nullptr;
    engine::Image* img_CashIcon = nullptr;
    engine::Node* go_SpecialToken = nullptr;
    engine::Node* rect_Top = nullptr; // the top bar; parent of btn_Cash and btn_SpecialToken
    engine::Node* trans_guidMask = nullptr;
    engine::Node* trans_guidBase = nullptr;
    engine::Image* img_guidBG = nullptr;
    engine::Image* img_guidIcon = nullptr;
    engine::Text* text_guidDes = nullptr;
    engine::Node* go_wheelRP = nullptr;
    engine::Node* go_signRP = nullptr;
    engine::Node* go_scratchRP = nullptr;
    engine::Node* go_cashoutTips_cash = nullptr;
    engine::Node* go_cashoutTips_special = nullptr;

    // --- State ---
    const engine::SpriteAtlas* MenuAtlas = nullptr;
    const engine::Sprite* sp_scratchOn = nullptr;
    const engine::Sprite* sp_scratchOff = nullptr;
    const engine::Sprite* sp_diceOn = nullptr;
    const engine::Sprite* sp_diceOff = nullptr;
    const engine::Sprite* sp_ScratchToken = nullptr;
    const engine::Sprite* sp_SlotsToken = nullptr;
    const engine::Sprite* sp_DiceToken = nullptr;
    engine::Image* img_scratchbutton = nullptr;
    engine::Image* img_dicebutton = nullptr;
    bool isScrolling = true; // the banner may advance by itself; only ever goes to false
    bool packB = false;      // B mode as it was when the panel was created
    // Landing points of flying icons. Other panels add their own counters; a target is
    // registered once.
    std::map<MG_MenuFlyTarget, engine::Node*> dic_flytarget_transform;
    float f_guidY = GuidYNormal;
    bool hasClickGuid = false;   // the guide page on screen was acknowledged
    bool canClickButton = false; // acknowledgements are taken

    // Plinko's "may drop balls" switch. The Plinko board sets it while it exists; without a board
    // there is nothing to suspend.
    static inline std::function<void(bool)> PlinkoSetDroppable;

    // --- Lifecycle ---
    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;
    void on_start() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    // --- Counters and badges ---
    virtual void UpdateAllContent();
    virtual void UpdateGoldText();
    virtual void UpdateCashText();
    virtual void UpdateScratchTicketText();
    // The token of the stored current game; Plinko and Red Light Green Light keep what is shown.
    virtual void UpdateSpecialTokenText();
    virtual void UpdateWheelRP();
    virtual void UpdateSignRP();
    void SetSpecialToken(MG_SpecialTokenType type);
    void UpdateBottomButtonState(MG_GamePanelType type);

    // Starts a flight of num icons from startPos (world) to the target's counter.
    virtual void FlyToTarget(engine::Vec3 startPos, MG_MenuFlyTarget flyTarget, int num);
    // Shows the guide that is due, if any.
    virtual void CheckGuid();

    // --- Game switches (also used by the settings pop-up) ---
    void OnScratchButtonClick();
    void OnDiceButtonClick();
    void OnSlotsButtonClick();
    void OnPlinkButtonClick();
    void OnRedGreenLightButtonClick();

protected:
    // Refreshes the counter an arriving icon belongs to (through the pulse for the menu's own).
    void FlyToTargetCallback(MG_MenuFlyTarget flyTarget);

private:
    void OnSettingButtonClick();
    void OnWheelButtonClick();
    void OnSignButtonClick();
    void OnFreeButtonClick();
    void OnShopButtonClick();
    void OnGoldButtonClick();
    void OnCashButtonClick();
    void OnSpecialButtonClick();
    void OnCurrencyButtonClick();
    void OnMaskButtonClick();

    void WireButtons();
    void PlaceForScreenShape();
    void ApplyPackB();
    void RegisterFlyTargets();
    void WarnAboutMissingReferences() const;
    void OnBannerPageChanged(int page);
    const engine::Sprite* MenuSprite(const char* name) const;

    [[nodiscard]] engine::Routine AutoScrollBanner();
    [[nodiscard]] engine::Routine RefreshBadgesOnNewDay();
    [[nodiscard]] engine::Routine ExpandTarget(MG_MenuFlyTarget flyTarget);
    void RefreshCounterOf(MG_MenuFlyTarget flyTarget);

    // Guides.
    void ShowGuidPage(engine::Node* highlighted, const char* bgSprite, const char* iconSprite,
                      const char* text, bool mirrored);
    void CloseGuid();
    [[nodiscard]] engine::Routine WaitGuidOnePage();
    [[nodiscard]] engine::Routine WaitGuidTwoPages();

    // The buttons of the games without faces in the bottom state table follow the stored
    // current game; the button of the game on screen stands raised.
    void UpdateCurrentGameButtons();
    // What a game's own button leaves on screen, for a game the menu did not switch to itself.
    void FollowCurrentGame(int gamePanel);

    static bool CanChangeGame();
    static void SuspendPlinko();

    engine::RoutineHandle cor_expand;
    MG_MenuFlyTarget expandTarget = MG_MenuFlyTarget::OneGold;
    bool expandRefreshed = false; // the running pulse has refreshed its counter
    engine::RoutineHandle cor_guid;

    // Faces of the game buttons beyond the scratch and dice ones, and where each game button
    // rests when it is not raised.
    const engine::Sprite* sp_slotsOn = nullptr;
    const engine::Sprite* sp_slotsOff = nullptr;
    const engine::Sprite* sp_plinkOn = nullptr;
    const engine::Sprite* sp_plinkOff = nullptr;
    const engine::Sprite* sp_redGreenLightOn = nullptr;
    const engine::Sprite* sp_redGreenLightOff = nullptr;
    std::map<const engine::Button*, engine::Vec2> restPos;
};

} // namespace VevozuVuzeve::UI
