// The pop-up panels. They share one number space with MG_GamePanelType; 12 is not used.
#pragma once

#include "reward_layer/MG_EnumName.h"

#include <array>
#include <string>
#include <string_view>

namespace VevozuVuzeve::UI {

enum class MG_PopPanelType : int {
    WheelPanel = 3,
    SignPanel = 4,
    SettingPanel = 5,
    ExchangePanel = 6,
    DiceSlotsPanel = 7,
    ExtraRewardPanel = 8,
    ShopPanel = 9,
    Random = 10,
    BuyDiceEnergy = 11,
    Rateus = 13,
    MostRewardPanel = 14,
    CashRewardPanel = 15,
    GiftPanel = 16,
    GetMoreGoldPanel = 17,
    OfferwallPanel = 18,
    AdsBallView = 20,
    Terms = 22,
};

// Indexed by value over the shared number space; empty entries are game-panel values or 12.
// clang-format off
inline constexpr std::array<std::string_view, 23> MG_PopPanelType_Names{
    "", "", "", "WheelPanel", "SignPanel", "SettingPanel",                                  //  0..5
    "ExchangePanel", "DiceSlotsPanel", "ExtraRewardPanel", "ShopPanel", "Random",          //  6..10
    "BuyDiceEnergy", "", "Rateus", "MostRewardPanel", "CashRewardPanel", "GiftPanel",      // 11..16
    "GetMoreGoldPanel", "OfferwallPanel", "", "AdsBallView", "", "Terms"};                 // 17..22
// clang-format on

inline std::string ToName(MG_PopPanelType value) {
    return MG_EnumName(static_cast<int>(value), MG_PopPanelType_Names);
}

} // namespace VevozuVuzeve::UI
