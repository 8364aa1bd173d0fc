// The shop: five exchange targets, each pairing a balance with a prize and a bar towards the
// target. It exchanges nothing: its get buttons only answer with a tip.
#pragma once

#include "reward_layer/MG_UI_Panel/MG_PopPanelBase.h"

#include <array>
#include <string>

namespace engine {
class Button;
class Node;
class SpriteAtlas;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_PopPanel_Shop_Item;

class MG_PopPanel_Shop : public MG_PopPanelBase {
public:
    MG_PopPanel_Shop() : MG_PopPanelBase(MG_PopPanelType::ShopPanel) {}

    static constexpr int Rows = 5;
    static constexpr const char* NotEnoughTip = "Not enough money to exchange.";
    static constexpr const char* NotAvailableTip = "Exchange is not available.";
    static constexpr float TipSeconds = 1.0f;

    // --- Layout references ---
    engine::Node* rect_Top = nullptr;
    engine::Button* btn_back = nullptr;
    engine::Button* btn_get0 = nullptr;
    engine::Button* btn_get1 = nullptr;
    engine::Button* btn_get2 = nullptr;
    engine::Button* btn_get3 = nullptr;
    engine::Button* btn_get4 = nullptr;

    // --- State ---
    MG_PopPanel_Shop_Item* item0 = nullptr;
    MG_PopPanel_Shop_Item* item1 = nullptr;
    MG_PopPanel_Shop_Item* item2 = nullptr;
    MG_PopPanel_Shop_Item* item3 = nullptr;
    MG_PopPanel_Shop_Item* item4 = nullptr;
    const engine::SpriteAtlas* shopAtlas = nullptr;
    const engine::Sprite* sp_cash = nullptr;
    const engine::Sprite* sp_diamond = nullptr;
    const engine::Sprite* sp_amazon = nullptr;
    const engine::Sprite* sp_sss = nullptr;
    const engine::Sprite* sp_fruit = nullptr;
    const engine::Sprite* sp_amazon50 = nullptr;
    const engine::Sprite* sp_amazon100 = nullptr;
    const engine::Sprite* sp_amazon500 = nullptr;
    const engine::Sprite* sp_amazon1000 = nullptr;
    const engine::Sprite* sp_amazon10000 = nullptr;

    void load_fields(engine::FieldReader& fields) override;
    void on_created() override;

    engine::Routine OnEnter() override;
    void OnPause() override {}
    void OnResume() override {}
    engine::Routine OnExit() override;

    void OnBackButtonClick();
    // A row's get button: no exchange, only the tip that fits the row's balance.
    void OnGetButtonClick(int row);

    static constexpr std::array<const char*, Rows> Targets{"5000000", "500", "100", "150", "200"};

private:
    std::array<MG_PopPanel_Shop_Item*, Rows> Items() const { return {item0, item1, item2, item3, item4}; }
};

} // namespace VevozuVuzeve::UI
