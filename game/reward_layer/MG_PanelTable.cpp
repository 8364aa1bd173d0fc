/*
 * Holds the panel descriptions as one constant table, built on first use, and answers questions
 * about it. Game panels and pop-ups share the table, keyed by their enum value turned into a plain
 * int. Callers either walk the whole table, look up one type, or have the panel classes
 * registered; each route goes through the same accessor and so sees the same entries. What callers
 * receive are views into the table, not copies, which works because it lives in static storage and
 * is const. Registration goes through function pointers stored in the entries, so a new panel
 * needs no separate registration line.
 */
#include "reward_layer/MG_PanelTable.h"

#include "engine/resources/ComponentRegistry.h"
#include "plinko/views/AdsBallView.h"
#include "plinko/views/PlinkoView.h"
#include "reward_layer/MG_GamePanelType.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_PopTerms.h"
#include "reward_layer/MG_UI_Panel/MG_GameRedGreenLight/MG_GameRedGreenLight.h"
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Dice.h"
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Scratch.h"
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Slots.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_BuyEnergy.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_CashReward.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_DiceSlots.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_GetMoreGold.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Gift.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Offerwall.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Rateus.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Reward.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Setting.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Shop.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Sign.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Wheel.h"

// Entries name only the members they set; the rest keep their defaults on purpose.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace VevozuVuzeve::UI {

using Plinko::AdsBallView;
using Plinko::PlinkoView;

namespace {

// Turns a game panel type into the int key of the table. The entry doesn't record which of the two
// enums its key came from, so the values of both enums have to stay distinct: if a game panel and
// a pop-up had the same number, a lookup for either would return whichever entry stands first.
constexpr int Game(MG_GamePanelType t) { return static_cast<int>(t); }
// The same conversion for pop-ups. Having one function per enum lets the compiler reject an
// enumerator passed to the wrong one, which a bare cast to int in the entries would let through.
constexpr int Pop(MG_PopPanelType t) { return static_cast<int>(t); }

// One entry per type, several lines each, so that two people filling in two panels do not touch
// neighbouring lines. A panel being built keeps its entry and sets panelClass when it lands.
const std::vector<MG_PanelInfo>& Table() {
    // Built once, on the first call, and that initialisation is thread-safe by the language rules.
    // Designated members must appear in the order MG_PanelInfo declares them, or the entry doesn't
    // compile. An entry without panelClass, such as ExchangePanel, ExtraRewardPanel or Random,
    // keeps null pointers there. MG_PANEL_CLASS registers a class under exactly the text written
    // in its brackets, so PlinkoView is registered as "PlinkoView"; the using declarations above
    // make that short form possible, and writing a namespace prefix here would change the
    // registered name. AdsBallView names no backButtons, so that pop-up keeps the back key to
    // itself.
    static const std::vector<MG_PanelInfo> table = {
        {
            .type = Game(MG_GamePanelType::ScratchPanel),
            .path = "MG_Prefabs/MG_GamePanels/MG_GamePanel_Scratch",
            .atlas = "MG_SpriteAltas/MG_GamePanel_Scratch",
            .panelClass = MG_PANEL_CLASS(MG_GamePanel_Scratch),
        },
        {
            .type = Game(MG_GamePanelType::DicePanel),
            .path = "MG_Prefabs/MG_GamePanels/MG_GamePanel_Dice",
            .atlas = "MG_SpriteAltas/MG_GamePanel_Dice",
            .panelClass = MG_PANEL_CLASS(MG_GamePanel_Dice),
        },
        {
            .type = Game(MG_GamePanelType::SlotsPanel),
            .path = "MG_Prefabs/MG_GamePanels/MG_GamePanel_Slots",
            .atlas = "MG_SpriteAltas/MG_GamePanel_Slots",
            .panelClass = MG_PANEL_CLASS(MG_GamePanel_Slots),
        },
        {
            .type = Pop(MG_PopPanelType::WheelPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_Wheel",
            .atlas = "MG_SpriteAltas/MG_PopPanel_Wheel",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_Wheel),
            .answeringButtons = {"btn_Close", "btn_Speedup"},
            .backButtons = {"btn_Close"},
        },
        {
            .type = Pop(MG_PopPanelType::SignPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_Sign",
            .atlas = "MG_SpriteAltas/MG_PopPanel_Sign",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_Sign),
            .answeringButtons = {"btn_Close", "btn_Sign", "btn_Nothanks"},
            .backButtons = {"btn_Close", "btn_Nothanks"},
        },
        {
            .type = Pop(MG_PopPanelType::SettingPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_Setting",
            .atlas = "MG_SpriteAltas/MG_PopPanel_Setting",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_Setting),
            .answeringButtons = {"btn_Close", "btn_Close2"},
            .backButtons = {"btn_Close"},
        },
        {
            .type = Pop(MG_PopPanelType::ExchangePanel),
        },
        {
            .type = Pop(MG_PopPanelType::DiceSlotsPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_DiceSlots",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_DiceSlots),
            .answeringButtons = {"text_nothanks"},
            .backButtons = {"text_nothanks"},
        },
        {
            .type = Pop(MG_PopPanelType::ExtraRewardPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_ExtraReward",
        },
        {
            .type = Pop(MG_PopPanelType::ShopPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_Shop",
            .atlas = "MG_SpriteAltas/MG_PopPanel_Shop",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_Shop),
            .answeringButtons = {"btn_back"},
            .backButtons = {"btn_back"},
        },
        {
            .type = Pop(MG_PopPanelType::Random),
            .atlas = "MG_SpriteAltas/MG_PopPanel_Random",
        },
        {
            .type = Pop(MG_PopPanelType::BuyDiceEnergy),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_DiceBuyEnergy",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_BuyEnergy),
            .answeringButtons = {"btn_Close", "btn_Buy"},
            .backButtons = {"btn_Close"},
        },
        {
            .type = Pop(MG_PopPanelType::Rateus),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_Rateus",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_Rateus),
            .answeringButtons = {"btn_yes", "btn_no"},
            .backButtons = {"btn_no"},
        },
        {
            .type = Pop(MG_PopPanelType::MostRewardPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_Reward",
            .atlas = "MG_SpriteAltas/MG_PopPanel_Reward",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_Reward),
            .answeringButtons = {"btn_", "btn_claim"},
            .backButtons = {"btn_claim"},
        },
        {
            .type = Pop(MG_PopPanelType::CashRewardPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_CashReward",
            .atlas = "MG_SpriteAltas/MG_PopPanel_CashReward",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_CashReward),
            .answeringButtons = {"btn_get", "btn_giveup"},
            .backButtons = {"btn_giveup"},
        },
        {
            .type = Pop(MG_PopPanelType::GiftPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_Gift",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_Gift),
            .answeringButtons = {"btn_open", "btn_giveup"},
            .backButtons = {"btn_giveup"},
        },
        {
            .type = Pop(MG_PopPanelType::GetMoreGoldPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_GetMoreGold",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_GetMoreGold),
            .answeringButtons = {"btn_close"},
            .backButtons = {"btn_close"},
        },
        {
            .type = Pop(MG_PopPanelType::OfferwallPanel),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanel_Offerwall",
            .panelClass = MG_PANEL_CLASS(MG_PopPanel_Offerwall),
            .answeringButtons = {"btn_close"},
            .backButtons = {"btn_close"},
        },
        {
            .type = Game(MG_GamePanelType::PlinkPanel),
            .path = "UIView/PlinkView",
            .panelClass = MG_PANEL_CLASS(PlinkoView),
        },
        {
            .type = Pop(MG_PopPanelType::AdsBallView),
            .path = "UIView/AdsBallView",
            .panelClass = MG_PANEL_CLASS(AdsBallView),
            .answeringButtons = {"FreeBtn", "CloseBtn"},
        },
        {
            .type = Game(MG_GamePanelType::RedGreenLight),
            .path = "MG_Prefabs/MG_GamePanels/MG_GameRedGreenLight",
            .panelClass = MG_PANEL_CLASS(MG_GameRedGreenLight),
        },
        {
            .type = Pop(MG_PopPanelType::Terms),
            .path = "MG_Prefabs/MG_PopPanels/MG_PopPanelTerms",
            .panelClass = MG_PANEL_CLASS(MG_PopTerms),
            .answeringButtons = {"acceptButton", "closeButton"},
            .backButtons = {"closeButton"},
        },
    };
    // Returned by reference, so each caller works on the same vector; a copy here would leave the
    // spans and pointers handed out below dangling.
    return table;
}

} // namespace

// The span owns nothing and follows table order, which mixes game panels and pop-ups. It also
// includes entries with an empty path or no class, so a reader has to check those members before
// using them.
std::span<const MG_PanelInfo> MG_Panels() { return Table(); }

// The result points into the table: the caller must not delete it and may keep it while the
// program runs. Finding an entry doesn't mean the panel can be shown: ExchangePanel is found, but
// its path is "" and its class name is null.
const MG_PanelInfo* MG_FindPanel(int type) {
    // A linear scan in which the first match wins, so a second entry for the same type would never
    // be reached. The loop variable has to be a reference, because the address returned is that of
    // the element itself.
    for (const MG_PanelInfo& info : Table())
        if (info.type == type)
            return &info;
    // Reached for a type that has an enumerator but no entry, so callers need to test the result
    // before reading from it.
    return nullptr;
}

// Runs the registration function of each entry that has one, in table order. Setting panelClass in
// an entry is therefore enough to get its class registered here.
void MG_RegisterPanelClasses() {
    // Entries without a class hold a null function pointer, and calling it would be undefined
    // behaviour, hence the test. ExtraRewardPanel, for example, has a path but no class and is
    // passed over.
    for (const MG_PanelInfo& info : Table())
        if (info.panelClass.register_class)
            info.panelClass.register_class();
}

} // namespace VevozuVuzeve::UI
