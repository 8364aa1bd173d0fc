/*
 * Turns the fields of a layout entry into one pop-up request. load_fields converts names to enum
 * values and keeps the defaults for what is absent; on_start then merges the flags into the game
 * manager, opens the pop-up by the route its type needs, and destroys the node.
 */
#include "reward_layer/MG_UI_Panel/MG_PopPanelTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_UIManager.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace VevozuVuzeve::UI {

namespace {

// The position in the table is the enum value: with the names "", "A", "B", the name "B" gives 2.
// Empty entries are skipped, so an empty name never matches a gap.
std::optional<int> ValueOf(std::string_view name, std::span<const std::string_view> names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && names[i] == name)
            return static_cast<int>(i);
    return std::nullopt;
}

template <typename Enum>
Enum ReadEnum(engine::FieldReader& fields, std::string_view key, std::span<const std::string_view> names,
              Enum fallback) {
    // An absent key is no error and keeps the default; an unknown name is reported and then falls
    // back to the same default.
    if (!fields.has(key))
        return fallback;
    const std::string name = fields.get_string(key, "");
    if (auto value = ValueOf(name, names))
        return static_cast<Enum>(*value);
    fields.report(key, "'" + name + "' is not a member name");
    return fallback;
}

} // namespace

void MG_PopPanelTrigger::load_fields(engine::FieldReader& fields) {
    panel = ReadEnum(fields, "panel", MG_PopPanelType_Names, panel);
    panelType = ReadEnum(fields, "panelType", MG_RewardPanelType_Names, panelType);
    rewardType = ReadEnum(fields, "rewardType", MG_RewardType_Names, rewardType);
    READ_FIELD(fields, rewardNum);
    READ_FIELD(fields, rewardMutiple);
    READ_FIELD(fields, hasGift);
    READ_FIELD(fields, willRateus);
}

void MG_PopPanelTrigger::on_start() {
    MG_Manager* manager = MG_Manager::Instance;
    MG_UIManager* ui = MG_UIManager::Instance;
    if (!manager || !ui) {
        engine::log_error("Show MG_PopPanelTrigger Error : no game manager in the scene.");
    } else {
        // The flags can only be switched on here: a false in the layout leaves a flag that was
        // already set.
        manager->hasGift = manager->hasGift || hasGift;
        manager->willRateus = manager->willRateus || willRateus;
        switch (panel) {
        case MG_PopPanelType::MostRewardPanel:
            manager->Show_MostRewardPanel(panelType, rewardType, rewardNum, rewardMutiple);
            break;
        case MG_PopPanelType::CashRewardPanel:
            manager->Show_CashRewardPanel(panelType, rewardNum, rewardMutiple);
            break;
        case MG_PopPanelType::GiftPanel:
            // The gift has no Show call of its own here, so its content is stored in the manager
            // before the pop-up is requested. The layout's rewardMutiple is not used, and the
            // manager's panel mode stays as it was.
            manager->RewardType = rewardType;
            manager->RewardNum = rewardNum;
            manager->RewardMutiple = 1;
            ui->ShowPopPanelAsync(panel);
            break;
        default:
            ui->ShowPopPanelAsync(panel);
            break;
        }
    }
    // Reached on the error path too, so the trigger never stays behind for another try.
    node()->destroy();
}

} // namespace VevozuVuzeve::UI
