// The panel manager: one menu panel, one current game panel and a stack of pop-ups, each layer
// under its own root. Panels are created from their resources on first use and kept for the run;
// pop-ups open and close only through a queue worked off by one routine.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "reward_layer/MG_GamePanelType.h"
#include "reward_layer/MG_MenuFlyTarget.h"
#include "reward_layer/MG_PopPanelType.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
class SpriteAtlas;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_UIBase;
class MG_MenuPanel;
class MG_ScratchPanelHooks;
class MG_SlotsPanelHooks;

// One pop-up request: show (t_open) or close the pop-up of type t_panelType.
struct PanelTask {
    int t_panelType = 0;
    bool t_open = true;
};

class MG_UIManager : public engine::Component {
public:
    static MG_UIManager* Instance;
    static constexpr const char* MenuPanelPath = "MG_Prefabs/MG_MenuPanel";
    static constexpr const char* MenuAtlasPath = "MG_SpriteAltas/MG_MenuPanel";

    MG_UIManager();

    // Panels are held by references that read none once a panel is gone.
    std::vector<engine::ComponentRef<MG_UIBase>> Panel_Stack; // open pop-ups, back() is the frontmost
    std::map<int, std::string> Type_Path_Dic;
    std::map<int, engine::ComponentRef<MG_UIBase>> LoadedPanel_Dic; // every created game panel and pop-up, by type
    std::map<int, std::string> Type_SAPath_Dic;
    std::map<int, const engine::SpriteAtlas*> LoadedSpriteAtlas_Dic;
    engine::ComponentRef<MG_UIBase> Current_GamePanel;
    engine::ComponentRef<MG_MenuPanel> MenuPanel;
    const engine::SpriteAtlas* MenuAtlas = nullptr;
    engine::Node* PopPanelRoot = nullptr;
    engine::Node* GamePanelRoot = nullptr;
    engine::Node* MenuPanelRoot = nullptr;
    std::deque<PanelTask> Queue_PopPanel;
    engine::RoutineHandle Cor_PopPanelTask;
    MG_ScratchPanelHooks* _Scratch = nullptr;
    MG_SlotsPanelHooks* _Slots = nullptr;

    void on_created() override;
    void on_destroyed() override;

    bool ShowMenuPanel();
    bool ShowGamePanel(MG_GamePanelType _PanelType);
    void ShowPopPanelAsync(MG_PopPanelType _PopPanelType);
    void ClosePopPanelAsync(MG_PopPanelType _PopPanelType);
    bool CloseTopPopPanelAsync();
    const engine::SpriteAtlas* GetSpriteAtlas(int index);
    const engine::SpriteAtlas* GetMenuSpriteAtlas();
    MG_UIBase* Get_UIPanel(int index);

    // Refresh operations: each forwards to the panel that shows the value; none changes stored data.
    void UpdateMenuPanel_CashText();
    void UpdateMenuPanel_GoldText();
    void UpdateMenuPanel_SpecialTokenText();
    void Update_ScratchTicketText();
    void UpdateSlotsSpinButton(int gold);
    void UpdateDicePanel_DiceLifeText();
    void UpdateWheelTicketText();
    void UpdateSlotsPanel_FruitText();
    void UpdateWheelRP();
    void UpdateSignRP();
    void FlyEffectTo_MenuTarget(engine::Vec3 startPos, MG_MenuFlyTarget flyTarget, int num);

private:
    void QueueTask(PanelTask task);
    [[nodiscard]] engine::Routine ExcuteTask();
    [[nodiscard]] engine::Routine ClosePanel(MG_UIBase* target);
    [[nodiscard]] engine::Routine WaitGuideAndPauseBelow();
    // Creates the panel from its resource under parent; none (logged) when the resource is missing
    // or does not carry exactly one MG_UIBase.
    MG_UIBase* CreatePanel(const std::string& path, engine::Node* parent, const std::string& label);
    // Gives input back to the new top, or to the menu and then the game panel when none is left.
    void ResumeTop();
    bool IsOnStack(const MG_UIBase* panel) const;
    MG_MenuPanel* MenuForRefresh(const char* what);
    MG_ScratchPanelHooks* ScratchPanel();
    MG_SlotsPanelHooks* SlotsPanel();

    bool OnBackKey();
    void RefreshStackVeil();

    bool m_startingWorker = false;
    std::uint64_t m_backListener = 0;
    engine::Node* m_stackVeil = nullptr; // found on first use under the pop-up root
    bool m_stackVeilMissing = false;
};

} // namespace VevozuVuzeve::UI
