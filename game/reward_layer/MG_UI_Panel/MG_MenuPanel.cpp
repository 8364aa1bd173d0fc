/*
 * Runs the menu that surrounds the game panels: counters, banner, game buttons and the special
 * token. Creation wires the buttons, loads the sprites and fits the layout to the screen and to B
 * mode; OnEnter then refreshes the counters and lights the current game. Much of the display
 * follows the game number in MG_SaveManager, which is read again at each refresh. Button faces are
 * set in two steps, scratch and dice by UpdateBottomButtonState and the other three by
 * UpdateCurrentGameButtons, which then raises the lit ones. Sprites and resting positions must
 * therefore be in place before the first refresh.
 */
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanelSteps.h"

#include <string>
#include <utility>

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;
using namespace MenuPanelSteps;

namespace {

constexpr const char* kScratchOn = "MG_Sprite_Menu_ScratchOn";
constexpr const char* kScratchOff = "MG_Sprite_Menu_ScratchOff";
constexpr const char* kDiceOn = "MG_Sprite_Menu_DiceOn";
constexpr const char* kDiceOff = "MG_Sprite_Menu_DiceOff";
constexpr const char* kScratchToken = "MG_Sprite_Menu_ScratchToken";
constexpr const char* kSlotsToken = "MG_Sprite_Menu_SlotsToken";
constexpr const char* kDiceToken = "MG_Sprite_Menu_DiceToken";
constexpr const char* kCashIcon = "MG_Sprite_Menu_Cash";

// Counted from zero, so this is the fourth page and the fourth dot; both lists need more than
// three entries for it to exist.
constexpr int kBPage = 3; // the banner page and dot that speak of cashing out

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void MG_MenuPanel::load_fields(engine::FieldReader& fields) {
    READ_FIELD(fields, BannerView);
    READ_FIELD(fields, Dots);
    READ_FIELD(fields, Tabs);
    READ_FIELD(fields, btn_Setting);
    READ_FIELD(fields, btn_Wheel);
    READ_FIELD(fields, btn_Sign);
    READ_FIELD(fields, btn_Scratch);
    READ_FIELD(fields, btn_Dice);
    READ_FIELD(fields, btn_Slots);
    READ_FIELD(fields, btn_shop);
    READ_FIELD(fields, btn_Gold);
    READ_FIELD(fields, btn_Cash);
    READ_FIELD(fields, btn_SpecialToken);
    READ_FIELD(fields, btn_Free);
    READ_FIELD(fields, btn_Plink);
    READ_FIELD(fields, btn_RedGreenLight);
    READ_FIELD(fields, text_Gold);
    READ_FIELD(fields, text_Cash);
    READ_FIELD(fields, text_ScratchTicketNum);
    READ_FIELD(fields, text_SpecialToken);
    READ_FIELD(fields, img_SpecialToken);
    READ_FIELD(fields, img_CashIcon);
    READ_FIELD(fields, go_SpecialToken);
    READ_FIELD(fields, rect_Top);
    READ_FIELD(fields, trans_guidMask);
    READ_FIELD(fields, trans_guidBase);
    READ_FIELD(fields, img_guidBG);
    READ_FIELD(fields, img_guidIcon);
    READ_FIELD(fields, text_guidDes);
    READ_FIELD(fields, go_wheelRP);
    READ_FIELD(fields, go_signRP);
    READ_FIELD(fields, go_scratchRP);
    READ_FIELD(fields, go_cashoutTips_cash);
    READ_FIELD(fields, go_cashoutTips_special);
    // Reported at load time because WireButtons passes over a mask without a Button silently, and
    // taps on the guide would then do nothing.
    if (trans_guidMask && !trans_guidMask->get_component<engine::Button>())
        fields.report("trans_guidMask",
                      "the guide mask needs a Button: tapping it acknowledges a guide page");
}

void MG_MenuPanel::on_created() {
    MG_UIBase::on_created();
    WarnAboutMissingReferences();

    img_scratchbutton = btn_Scratch ? btn_Scratch->node()->get_component<engine::Image>() : nullptr;
    img_dicebutton = btn_Dice ? btn_Dice->node()->get_component<engine::Image>() : nullptr;
    SetShown(Tabs, false);

    WireButtons();
    PlaceForScreenShape();

    // ApplyPackB and SetSpecialToken work from this copy and not from the store, so it has to be
    // read before either of them runs.
    packB = MG_SaveManager::PackB();
    // Takes the UI manager's atlas when there is a manager and loads the same kind of atlas by
    // path otherwise. It must come before ApplyPackB, which looks up the cash icon in it.
    MenuAtlas = UIManager() ? UIManager()->GetMenuSpriteAtlas()
                            : engine::resources().load_atlas(MG_UIManager::MenuAtlasPath);
    sp_scratchOn = MenuSprite(kScratchOn);
    sp_scratchOff = MenuSprite(kScratchOff);
    sp_diceOn = MenuSprite(kDiceOn);
    sp_diceOff = MenuSprite(kDiceOff);
    sp_ScratchToken = MenuSprite(kScratchToken);
    sp_SlotsToken = MenuSprite(kSlotsToken);
    sp_DiceToken = MenuSprite(kDiceToken);
    sp_slotsOn = MenuSprite("MG_Sprite_Menu_SlotsOn");
    sp_slotsOff = MenuSprite("MG_Sprite_Menu_SlotsOff");
    sp_plinkOn = MenuSprite("MG_Sprite_Menu_PlinkoOn");
    sp_plinkOff = MenuSprite("MG_Sprite_Menu_PlinkoOff");
    sp_redGreenLightOn = MenuSprite("MG_Sprite_Menu_RedGreenLightOn");
    sp_redGreenLightOff = MenuSprite("MG_Sprite_Menu_RedGreenLightOff");

    ApplyPackB();

    RegisterFlyTargets();
    SetShown(go_scratchRP, false);

    if (BannerView)
        BannerView->on_page_changed = [this](int page) { OnBannerPageChanged(page); };

    // Records where the buttons rest while none of them has been raised by this panel yet.
    // UpdateCurrentGameButtons adds its offset to these positions, so taking them after a refresh
    // would make the raise permanent. A missing button gets no entry and is skipped there.
    for (engine::Button* b : {btn_Scratch, btn_Dice, btn_Slots, btn_Plink, btn_RedGreenLight})
        if (b)
            restPos[b] = b->node()->anchored_position();
}

void MG_MenuPanel::on_start() {
    start_routine(AutoScrollBanner());
}

// Gathers the gaps into one warning and lets the menu go on without those controls. References
// outside the table, such as Dots, go_wheelRP and the guide texts, can be absent without being
// named here.
void MG_MenuPanel::WarnAboutMissingReferences() const {
    const std::pair<const char*, bool> required[] = {
        {"BannerView", BannerView != nullptr},
        {"Tabs", Tabs != nullptr},
        {"btn_Setting", btn_Setting != nullptr},
        {"btn_Wheel", btn_Wheel != nullptr},
        {"btn_Sign", btn_Sign != nullptr},
        {"btn_Scratch", btn_Scratch != nullptr},
        {"btn_Dice", btn_Dice != nullptr},
        {"btn_Slots", btn_Slots != nullptr},
        {"btn_shop", btn_shop != nullptr},
        {"btn_Gold", btn_Gold != nullptr},
        {"btn_Cash", btn_Cash != nullptr},
        {"btn_SpecialToken", btn_SpecialToken != nullptr},
        {"btn_Free", btn_Free != nullptr},
        {"btn_Plink", btn_Plink != nullptr},
        {"btn_RedGreenLight", btn_RedGreenLight != nullptr},
        {"text_Gold", text_Gold != nullptr},
        {"text_Cash", text_Cash != nullptr},
        {"text_ScratchTicketNum", text_ScratchTicketNum != nullptr},
        {"text_SpecialToken", text_SpecialToken != nullptr},
        {"rect_Top", rect_Top != nullptr},
        {"trans_guidMask", trans_guidMask != nullptr},
        {"trans_guidBase", trans_guidBase != nullptr},
    };
    std::string missing;
    // The separator goes in front of every name but the first, giving for example "Tabs,
    // btn_Dice".
    for (const auto& [name, present] : required)
        if (!present)
            missing += missing.empty() ? name : std::string(", ") + name;
    if (!missing.empty())
        engine::log_warning(
            "Create MG_MenuPanel Error : the layout {} does not set {}; those controls stay out of "
            "the menu.",
            node()->name(), missing);
}

void MG_MenuPanel::WireButtons() {
    const std::pair<engine::Button*, void (MG_MenuPanel::*)()> handlers[] = {
        {btn_Setting, &MG_MenuPanel::OnSettingButtonClick},
        {btn_Wheel, &MG_MenuPanel::OnWheelButtonClick},
        {btn_Sign, &MG_MenuPanel::OnSignButtonClick},
        {btn_Scratch, &MG_MenuPanel::OnScratchButtonClick},
        {btn_Dice, &MG_MenuPanel::OnDiceButtonClick},
        {btn_Slots, &MG_MenuPanel::OnSlotsButtonClick},
        {btn_shop, &MG_MenuPanel::OnShopButtonClick},
        {btn_Gold, &MG_MenuPanel::OnGoldButtonClick},
        {btn_Cash, &MG_MenuPanel::OnCashButtonClick},
        {btn_SpecialToken, &MG_MenuPanel::OnSpecialButtonClick},
        {btn_Free, &MG_MenuPanel::OnFreeButtonClick},
        {btn_Plink, &MG_MenuPanel::OnPlinkButtonClick},
        {btn_RedGreenLight, &MG_MenuPanel::OnRedGreenLightButtonClick},
    };
    // The init-capture copies the member pointer into the closure. The table is a local and is
    // gone by the time a button is clicked, so a reference into it would dangle.
    for (const auto& [button, handler] : handlers)
        if (button)
            button->on_click = [this, handler = handler] { (this->*handler)(); };
    if (trans_guidMask)
        if (auto* mask = trans_guidMask->get_component<engine::Button>())
            mask->on_click = [this] { OnMaskButtonClick(); };
}

// Tall screens (twice as high as wide or more) have a notch or rounded corners at the top: the
// top bar moves down, and the guide bubble with it.
void MG_MenuPanel::PlaceForScreenShape() {
    const engine::Vec2 screen = engine::screen_size();
    const int width = static_cast<int>(screen.x);
    const int height = static_cast<int>(screen.y);
    // Integer division makes this a test for a full factor of two: 1080 x 2340 gives 2 and counts
    // as tall, while 1080 x 1920 gives 1 and does not. The width check prevents a division by zero
    // and sends an empty screen size to the normal layout.
    if (width > 0 && height / width >= 2) {
        if (rect_Top)
            rect_Top->set_anchored_position(TopPosTall);
        f_guidY = GuidYTall;
    } else {
        f_guidY = GuidYNormal;
    }
    // Sets all three coordinates, so an x or z offset given to the bubble in the layout is lost.
    if (trans_guidBase)
        trans_guidBase->set_local_position({0, f_guidY, 0});
}

void MG_MenuPanel::ApplyPackB() {
    // The suffix picks the sprite by mode, MG_Sprite_Menu_CashB in B mode and MG_Sprite_Menu_CashA
    // outside it. The temporary string lives until the end of the statement, long enough for the
    // lookup.
    SetSprite(img_CashIcon, MenuSprite((std::string(kCashIcon) + (packB ? "B" : "A")).c_str()));
    SetShown(go_cashoutTips_cash, packB);
    SetShown(go_cashoutTips_special, packB);
    SetShown(NodeOf(btn_shop), packB);
    SetShown(NodeOf(btn_Free), packB);
    if (Dots.size() > kBPage)
        SetShown(NodeOf(Dots[kBPage]), packB);

    // The banner page that goes with the hidden dot speaks of cashing out: outside B mode it
    // leaves the pager, whose wrap-around turns the step onto it into a step back to page 0.
    if (!packB && BannerView && BannerView->content() && BannerView->content()->child_count() > kBPage) {
        // Edits a copy of the pager's list and hands it back. The page stays a child of the
        // content node, so child_count still includes it, which matters to AutoScrollBanner.
        std::vector<engine::Node*> pages = BannerView->pages();
        engine::Node* cashPage = BannerView->content()->child(kBPage);
        std::erase(pages, cashPage);
        BannerView->set_pages(pages);
        cashPage->set_active(false);
    }
}

// Maps kinds of reward to the button they fly to. Several kinds share a button: four of them end
// at the special token and two at the scratch button.
void MG_MenuPanel::RegisterFlyTargets() {
    const std::pair<MG_MenuFlyTarget, engine::Button*> targets[] = {
        {MG_MenuFlyTarget::OneGold, btn_Gold},
        {MG_MenuFlyTarget::Cash, btn_Cash},
        {MG_MenuFlyTarget::Amazon, btn_SpecialToken},
        {MG_MenuFlyTarget::SlotsSpecialToken, btn_SpecialToken},
        {MG_MenuFlyTarget::SSS, btn_SpecialToken},
        {MG_MenuFlyTarget::Diamond, btn_SpecialToken},
        {MG_MenuFlyTarget::ScratchTicket, btn_Scratch},
        {MG_MenuFlyTarget::Scratch, btn_Scratch},
        {MG_MenuFlyTarget::Slots, btn_Slots},
    };
    // try_emplace leaves an entry that is already there unchanged. A target whose button is
    // missing gets no entry, so code that looks one up has to allow for its absence.
    for (const auto& [target, button] : targets)
        if (button)
            dic_flytarget_transform.try_emplace(target, button->node());
}

// Returns null when no atlas was loaded, so the sprite members may be null;
// UpdateCurrentGameButtons checks for that before it compares faces.
const engine::Sprite* MG_MenuPanel::MenuSprite(const char* name) const {
    return MenuAtlas ? MenuAtlas->get_sprite(name) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving: the menu appears and disappears in one frame, like a game panel.

engine::Routine MG_MenuPanel::OnEnter() {
    // Alpha and the two input flags are switched together here and in OnExit; changing one side
    // alone would leave a visible menu that ignores taps or an invisible one that takes them.
    if (canvasGroup) {
        canvasGroup->set_alpha(1);
        canvasGroup->set_interactable(true);
        canvasGroup->set_blocks_raycasts(true);
    }
    UpdateAllContent();
    if (MG_SaveManager::FirstCome())
        if (auto* m = Manager())
            m->Random_DiceOrExtraReward(MG_PopRewardPanel_RewardType::Extra);
    // Held across the one-frame wait below. If the stored game changes during that frame, the
    // second read differs and FollowCurrentGame corrects the buttons, the token and the tabs; if
    // not, that work is skipped.
    const int entered = MG_SaveManager::Current_GamePanel();
    UpdateBottomButtonState(static_cast<MG_GamePanelType>(entered));
    co_await engine::next_frame();

    // The panel manager shows Red Light Green Light right after entering the menu, without
    // going through a game button: follow it, or the menu would light the game stored before.
    const int shown = MG_SaveManager::Current_GamePanel();
    if (shown != entered)
        FollowCurrentGame(shown);
}

// Hides the menu through its canvas group and does not deactivate the node here.
engine::Routine MG_MenuPanel::OnExit() {
    if (canvasGroup) {
        canvasGroup->set_alpha(0);
        canvasGroup->set_interactable(false);
        canvasGroup->set_blocks_raycasts(false);
    }
    co_await engine::next_frame();
}

// ---------------------------------------------------------------------------------------------
// Counters and badges

void MG_MenuPanel::UpdateAllContent() {
    // Without a manager none of these calls changes anything, and the texts and badges keep what
    // they last showed.
    UpdateGoldText();
    UpdateCashText();
    UpdateScratchTicketText();
    UpdateSpecialTokenText();
    UpdateWheelRP();
    UpdateSignRP();
}

void MG_MenuPanel::UpdateGoldText() {
    if (auto* m = Manager())
        SetText(text_Gold, std::to_string(m->Get_Save_Gold()));
}

void MG_MenuPanel::UpdateCashText() {
    if (auto* m = Manager())
        SetText(text_Cash, MG_Manager::Get_CashShowText(m->Get_Save_Cash()));
}

void MG_MenuPanel::UpdateScratchTicketText() {
    if (auto* m = Manager())
        SetText(text_ScratchTicketNum, std::to_string(m->Get_Save_ScratchTicket()));
}

// Chooses the token by the stored game number, so that number has to be up to date before this is
// called.
void MG_MenuPanel::UpdateSpecialTokenText() {
    switch (static_cast<MG_GamePanelType>(MG_SaveManager::Current_GamePanel())) {
    case MG_GamePanelType::ScratchPanel:
        SetSpecialToken(MG_SpecialTokenType::ScratchToken);
        break;
    case MG_GamePanelType::DicePanel:
        SetSpecialToken(MG_SpecialTokenType::DiceToken);
        break;
    case MG_GamePanelType::SlotsPanel:
        SetSpecialToken(MG_SpecialTokenType::SlotsToken);
        break;
    default:
        break; // Plinko and Red Light Green Light keep the slots token their buttons chose
    }
}

void MG_MenuPanel::UpdateWheelRP() {
    if (auto* m = Manager())
        SetShown(go_wheelRP, m->Get_Save_WheelTickets() > 0);
}

void MG_MenuPanel::UpdateSignRP() {
    if (auto* m = Manager())
        SetShown(go_signRP, m->Get_Save_WetherSign());
}

// Picks the icon and the counter behind it. The save counters are named differently from the
// tokens: ScratchToken shows Get_Save_777, DiceToken shows Get_Save_Amazon and SlotsToken shows
// Get_Save_Diamond. Keep these pairs together when changing either side.
void MG_MenuPanel::SetSpecialToken(MG_SpecialTokenType type) {
    MG_Manager* m = Manager();
    if (!m)
        return;
    switch (type) {
    case MG_SpecialTokenType::ScratchToken:
        // Outside B mode the whole token display is hidden, and the return leaves its old icon and
        // number in place. The dice token follows the same rule.
        if (!packB) {
            SetShown(go_SpecialToken, false);
            return;
        }
        SetShown(go_SpecialToken, true);
        SetSprite(img_SpecialToken, sp_ScratchToken);
        SetText(text_SpecialToken, std::to_string(m->Get_Save_777()));
        return;
    case MG_SpecialTokenType::DiceToken:
        if (!packB) {
            SetShown(go_SpecialToken, false);
            return;
        }
        SetShown(go_SpecialToken, true);
        SetSprite(img_SpecialToken, sp_DiceToken);
        SetText(text_SpecialToken, std::to_string(m->Get_Save_Amazon()));
        return;
    case MG_SpecialTokenType::SlotsToken:
        // This branch has no mode check: the slots token is shown in B mode and outside it. It
        // also brings the display back after a scratch or dice token has hidden it.
        SetSprite(img_SpecialToken, sp_SlotsToken);
        SetText(text_SpecialToken, std::to_string(m->Get_Save_Diamond()));
        SetShown(go_SpecialToken, true);
        return;
    case MG_SpecialTokenType::Null:
        return;
    }
}

// Sets the faces of the scratch and dice buttons from its argument, then lets
// UpdateCurrentGameButtons do the rest from the stored game number. The argument and the stored
// number may differ, and FollowCurrentGame makes use of that.
void MG_MenuPanel::UpdateBottomButtonState(MG_GamePanelType type) {
    switch (type) {
    case MG_GamePanelType::ScratchPanel:
        SetSprite(img_scratchbutton, sp_scratchOn);
        SetSprite(img_dicebutton, sp_diceOff);
        break;
    case MG_GamePanelType::DicePanel:
        SetSprite(img_scratchbutton, sp_scratchOff);
        SetSprite(img_dicebutton, sp_diceOn);
        break;
    case MG_GamePanelType::SlotsPanel:
    case MG_GamePanelType::RedGreenLight:
        // Neither scratch nor dice is the current game here, so both go dark; the slots and Red
        // Light Green Light faces are left to the call at the end.
        SetSprite(img_scratchbutton, sp_scratchOff);
        SetSprite(img_dicebutton, sp_diceOff);
        break;
    default:
        break;
    }
    // Has to come after the switch, because the raise of the scratch and dice buttons is worked
    // out from the faces just set.
    UpdateCurrentGameButtons();
}

void MG_MenuPanel::UpdateCurrentGameButtons() {
    const int current = MG_SaveManager::Current_GamePanel();
    // The face is the Image on the button's own node; a missing button gives null.
    auto face = [](engine::Button* b) { return b ? b->node()->get_component<engine::Image>() : nullptr; };
    auto light = [&](engine::Button* b, const engine::Sprite* on, const engine::Sprite* off,
                     MG_GamePanelType game) {
        SetSprite(face(b), current == static_cast<int>(game) ? on : off);
    };
    light(btn_Slots, sp_slotsOn, sp_slotsOff, MG_GamePanelType::SlotsPanel);
    light(btn_Plink, sp_plinkOn, sp_plinkOff, MG_GamePanelType::PlinkPanel);
    light(btn_RedGreenLight, sp_redGreenLightOn, sp_redGreenLightOff, MG_GamePanelType::RedGreenLight);

    // Includes scratch and dice, which get no light() call above; their faces come from
    // UpdateBottomButtonState.
    const std::pair<engine::Button*, const engine::Sprite*> lit[] = {
        {btn_Scratch, sp_scratchOn},
        {btn_Dice, sp_diceOn},
        {btn_Slots, sp_slotsOn},
        {btn_Plink, sp_plinkOn},
        {btn_RedGreenLight, sp_redGreenLightOn},
    };
    for (const auto& [button, onFace] : lit) {
        // A missing button and one without a recorded resting position both end up as end() and
        // are skipped.
        auto rest = button ? restPos.find(button) : restPos.end();
        if (rest == restPos.end())
            continue;
        engine::Image* image = face(button);
        // Goes by the face on show rather than by the game number, so one rule serves all five
        // buttons. The test of onFace matters when a sprite is missing: an image without a sprite
        // would otherwise match null against null and be raised.
        const bool raised = onFace && image && image->sprite() == onFace;
        // Starts from the resting position and not from the current one, so repeated refreshes do
        // not add up: a lit button stays at rest plus CurrentGameRaise, and an unlit one returns
        // to rest.
        button->node()->set_anchored_position(rest->second + engine::Vec2{0, raised ? CurrentGameRaise : 0});
    }
}

// Brings the buttons, the token and the tabs in line with a game in one go. Scratch, dice and
// slots show the tabs, while Plinko and Red Light Green Light hide them. A number outside these
// five changes nothing.
void MG_MenuPanel::FollowCurrentGame(int gamePanel) {
    switch (static_cast<MG_GamePanelType>(gamePanel)) {
    case MG_GamePanelType::ScratchPanel:
        UpdateBottomButtonState(MG_GamePanelType::ScratchPanel);
        SetSpecialToken(MG_SpecialTokenType::ScratchToken);
        SetShown(Tabs, true);
        break;
    case MG_GamePanelType::DicePanel:
        UpdateBottomButtonState(MG_GamePanelType::DicePanel);
        SetSpecialToken(MG_SpecialTokenType::DiceToken);
        SetShown(Tabs, true);
        break;
    case MG_GamePanelType::SlotsPanel:
        UpdateBottomButtonState(MG_GamePanelType::SlotsPanel);
        SetSpecialToken(MG_SpecialTokenType::SlotsToken);
        SetShown(Tabs, true);
        break;
    case MG_GamePanelType::PlinkPanel:
    case MG_GamePanelType::RedGreenLight:
        // SlotsPanel is passed to darken the scratch and dice buttons. It does not light the slots
        // button, because UpdateCurrentGameButtons compares the stored game number and not this
        // argument.
        UpdateBottomButtonState(MG_GamePanelType::SlotsPanel);
        SetSpecialToken(MG_SpecialTokenType::SlotsToken);
        SetShown(Tabs, false);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Banner

engine::Routine MG_MenuPanel::AutoScrollBanner() {
    while (true) {
        // Waits in real time, so the banner turns at the same pace whatever the time scale.
        // Waiting first also keeps the continue below from spinning without a pause.
        co_await engine::wait_realtime(3);
        // The flag is looked at once per wait, so clearing it takes up to three seconds to act.
        // The routine then ends for good; setting the flag again does not revive it without a new
        // start_routine.
        if (!isScrolling)
            co_return;
        if (!BannerView || !BannerView->content())
            continue;
        // Counts the children of the content node, not the pager's pages. With four children in B
        // mode, page 3 is followed by 4, which equals the count and becomes 0. Outside B mode the
        // hidden page still counts, so page 2 is followed by a request for 3, and the pager's own
        // wrap-around leads back to 0.
        const int count = static_cast<int>(BannerView->content()->child_count());
        int next = BannerView->current_page() + 1;
        if (next == count)
            next = 0;
        BannerView->change_page(next);
    }
}

// Dots are matched to pages by index, and a null entry is skipped without shifting the others. For
// page 2 of four, dot 2 turns white at full size while 0, 1 and 3 turn grey at 0.8. A page number
// without a dot leaves the whole row grey.
void MG_MenuPanel::OnBannerPageChanged(int page) {
    for (std::size_t i = 0; i < Dots.size(); ++i) {
        engine::Image* dot = Dots[i];
        if (!dot)
            continue;
        const bool current = static_cast<int>(i) == page;
        dot->set_color(current ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1});
        const float s = current ? 1.0f : 0.8f;
        dot->node()->set_local_scale({s, s, s});
    }
}

} // namespace VevozuVuzeve::UI
