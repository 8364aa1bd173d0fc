/*
 * Shows five rows that set the player's balances against fixed targets. on_created wires the
 * buttons and gives each row its icons and offer text, and OnEnter refreshes the progress from the
 * game manager on every opening. The get buttons only show a tip and change no balance. The row
 * index ties everything together: buttons, items, balances and Targets must all keep the same
 * order.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Shop.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PopPanelType.h"
#include "reward_layer/MG_UIManager.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanelShared.h"
#include "reward_layer/MG_UI_Panel/MG_PopPanel_Shop_Item.h"

namespace VevozuVuzeve::UI {

void MG_PopPanel_Shop::load_fields(engine::FieldReader& fields) {
    rect_Top = RequiredNode(fields, "rect_Top");
    btn_back = RequiredComponent<engine::Button>(fields, "btn_back");
    btn_get0 = RequiredComponent<engine::Button>(fields, "btn_get0");
    btn_get1 = RequiredComponent<engine::Button>(fields, "btn_get1");
    btn_get2 = RequiredComponent<engine::Button>(fields, "btn_get2");
    btn_get3 = RequiredComponent<engine::Button>(fields, "btn_get3");
    btn_get4 = RequiredComponent<engine::Button>(fields, "btn_get4");
    // on_created calls Init on each row's item without a null check, so a button lacking one is
    // reported here, under its own key. An absent node is skipped, as it has no component to look
    // for.
    for (const char* key : {"btn_get0", "btn_get1", "btn_get2", "btn_get3", "btn_get4"}) {
        engine::Node* n = fields.get_node(key);
        if (n && !n->get_component<MG_PopPanel_Shop_Item>())
            fields.report(key, "the get button needs its row's MG_PopPanel_Shop_Item");
    }
}

void MG_PopPanel_Shop::on_created() {
    MG_UIBase::on_created();

    const engine::Vec2 screen = engine::screen_size();
    const int width = static_cast<int>(screen.x);
    const int height = static_cast<int>(screen.y);
    // Integer division makes this a test for tall screens: 1080 x 2340 gives 2 and moves the top
    // bar, while 1080 x 1920 gives 1 and leaves it where the layout has it. The width check
    // prevents a division by zero.
    if (width > 0 && height / width >= 2)
        rect_Top->set_anchored_position({0, 0});

    btn_back->on_click = [this] { OnBackButtonClick(); };

    shopAtlas = MG_UIManager::Instance
                    ? MG_UIManager::Instance->GetSpriteAtlas(static_cast<int>(MG_PopPanelType::ShopPanel))
                    : nullptr;
    // Without an atlas every sprite is null, and the rows are still set up with their texts.
    auto sprite = [this](const char* name) { return shopAtlas ? shopAtlas->get_sprite(name) : nullptr; };
    sp_cash = sprite("MG_Sprite_Shop_Cash");
    sp_diamond = sprite("MG_Sprite_Shop_Diamond");
    sp_amazon = sprite("MG_Sprite_Shop_Amazon");
    sp_sss = sprite("MG_Sprite_Shop_SSS");
    sp_fruit = sprite("MG_Sprite_Shop_Fruits");
    sp_amazon50 = sprite("MG_Sprite_Shop_Paypal50");
    sp_amazon100 = sprite("MG_Sprite_Shop_Paypal100");
    sp_amazon500 = sprite("MG_Sprite_Shop_AmazonCard500");
    sp_amazon1000 = sprite("MG_Sprite_Shop_AmazonCard1000");
    sp_amazon10000 = sprite("MG_Sprite_Shop_AmazonCard10000");

    item0 = btn_get0->node()->get_component<MG_PopPanel_Shop_Item>();
    item1 = btn_get1->node()->get_component<MG_PopPanel_Shop_Item>();
    item2 = btn_get2->node()->get_component<MG_PopPanel_Shop_Item>();
    item3 = btn_get3->node()->get_component<MG_PopPanel_Shop_Item>();
    item4 = btn_get4->node()->get_component<MG_PopPanel_Shop_Item>();
    // Each row gets the icon of what is collected, the picture of the offer and its text. The
    // order has to match the balances listed in OnEnter.
    item0->Init(sp_diamond, sp_amazon50, "5M Gems=$25");
    item1->Init(sp_cash, sp_amazon100, "500 Dollar=$50");
    item2->Init(sp_amazon, sp_amazon500, "100 Cards=$100");
    item3->Init(sp_sss, sp_amazon1000, "150 Lukcy=$500");
    item4->Init(sp_fruit, sp_amazon10000, "200 Fruits=$1,000");

    const std::array<engine::Button*, Rows> buttons{btn_get0, btn_get1, btn_get2, btn_get3, btn_get4};
    // The row is captured by value, so each handler keeps its own index after the loop variable is
    // gone.
    for (int row = 0; row < Rows; ++row)
        buttons[row]->on_click = [this, row] { OnGetButtonClick(row); };
}

engine::Routine MG_PopPanel_Shop::OnEnter() {
    BeginOpening();
    co_await engine::next_frame();
    // The group is switched on before the manager is looked up, so even without one the shop opens
    // and its back button works; only the progress is not refreshed.
    canvasGroup->set_alpha(1);
    canvasGroup->set_interactable(true);
    canvasGroup->set_blocks_raycasts(true);
    MG_Manager* m = MG_Manager::Instance;
    if (!m)
        co_return;
    // Listed in row order: gems, cash, Amazon cards, 777 tokens, fruits. Cash goes through the
    // manager's own formatting, while the others are plain numbers.
    const std::array<std::string, Rows> current{
        std::to_string(m->Get_Save_Diamond()), MG_Manager::Get_CashShowText(m->Get_Save_Cash()),
        std::to_string(m->Get_Save_Amazon()), std::to_string(m->Get_Save_777()),
        std::to_string(m->Get_Save_Fruits())};
    const auto items = Items();
    for (int row = 0; row < Rows; ++row)
        items[row]->RefreshProgress(current[row], Targets[row]);
}

void MG_PopPanel_Shop::OnGetButtonClick(int row) {
    MG_Manager::Play_ButtonClick();
    MG_Manager* m = MG_Manager::Instance;
    if (!m)
        return;
    // Nothing is ever exchanged here; a player at the target must not be told that money is short.
    const MG_PopPanel_Shop_Item* item = row >= 0 && row < Rows ? Items()[row] : nullptr;
    // An index outside the rows gives no item and ends in the not-enough tip. The choice rests on
    // the progress from the last OnEnter, not on a fresh look at the balance.
    m->Show_PopTipsPanel(item && item->ReachedTarget() ? NotAvailableTip : NotEnoughTip, TipSeconds);
}

void MG_PopPanel_Shop::OnBackButtonClick() {
    MG_Manager::Play_ButtonClick();
    Close();
}

engine::Routine MG_PopPanel_Shop::OnExit() {
    EndOpening();
    // Hides the shop at once, with no animation, and lets taps through to what lies behind it.
    canvasGroup->set_alpha(0);
    canvasGroup->set_interactable(false);
    canvasGroup->set_blocks_raycasts(false);
    // Plinko's drops are allowed again on the way out; the hook may be empty and is tested first.
    if (MG_MenuPanel::PlinkoSetDroppable)
        MG_MenuPanel::PlinkoSetDroppable(true);
    co_await engine::next_frame();
}

} // namespace VevozuVuzeve::UI
