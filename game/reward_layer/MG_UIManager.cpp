#include "reward_layer/MG_UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_PanelTable.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UI_Panel/MG_BackKey.h"
#include "reward_layer/MG_UI_Panel/MG_MenuPanel.h"
#include "reward_layer/MG_UI_Panel/MG_PanelRefreshHooks.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

#include <algorithm>
#include <vector>

namespace VevozuVuzeve::UI {

using Save::MG_SaveManager;

MG_UIManager* MG_UIManager::Instance = nullptr;

namespace {

// A recorded panel whose component has gone counts as "recorded with no panel": its reference
// reads none.
bool Alive(const engine::Component* c) {
    return c != nullptr;
}

std::string PopName(int type) {
    return ToName(static_cast<MG_PopPanelType>(type));
}

} // namespace

MG_UIManager::MG_UIManager() {
    for (const MG_PanelInfo& panel : MG_Panels()) {
        Type_Path_Dic[panel.type] = panel.path;
        if (*panel.atlas)
            Type_SAPath_Dic[panel.type] = panel.atlas;
    }
}

void MG_UIManager::on_created() {
    Instance = this;
    if (engine::Scene* scene = engine::Scene::current())
        m_backListener = scene->add_back_listener([this] { return OnBackKey(); });
}

void MG_UIManager::on_destroyed() {
    if (Instance == this)
        Instance = nullptr;
    if (engine::Scene* scene = engine::Scene::current(); scene && m_backListener)
        scene->remove_back_listener(m_backListener);
    m_backListener = 0;
}

// The back key presses the frontmost pop-up's close or decline control (its panel table entry's
// back buttons), as a tap on it would; without a pop-up, or while the frontmost one offers no such
// control, it does nothing.
bool MG_UIManager::OnBackKey() {
    if (Panel_Stack.empty())
        return false;
    MG_UIBase* top = Panel_Stack.back();
    if (!top)
        return false;
    const MG_PanelInfo* info = nullptr;
    for (const auto& [type, panel] : LoadedPanel_Dic)
        if (panel.get() == top)
            info = MG_FindPanel(type);
    engine::Button* control = info ? FindBackButton(top->node(), info->backButtons) : nullptr;
    if (!control)
        return false;
    engine::log_info("back key: {} on {}", control->node()->name(), top->node()->name());
    control->click();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Menu and game panels: shown at once, outside the pop-up queue.

bool MG_UIManager::ShowMenuPanel() {
    if (Alive(MenuPanel)) {
        engine::log_warning("Show MG_MenuPanel Error : panel has show.");
        return false;
    }
    MG_SaveManager::set_Current_GamePanel(static_cast<int>(MG_GamePanelType::DicePanel));
    MG_UIBase* created = CreatePanel(MenuPanelPath, MenuPanelRoot, "MG_MenuPanel");
    MenuPanel = dynamic_cast<MG_MenuPanel*>(created);
    if (!MenuPanel) {
        if (created)
            engine::log_error("Show MG_MenuPanel Error : {} does not carry an MG_MenuPanel.", MenuPanelPath);
        return false;
    }
    start_routine(MenuPanel->OnEnter());
    ShowGamePanel(MG_GamePanelType::RedGreenLight);
    return true;
}

bool MG_UIManager::ShowGamePanel(MG_GamePanelType _PanelType) {
    const int t = static_cast<int>(_PanelType);
    // The stored game is written first, whatever follows: the menu reads it for its token display.
    MG_SaveManager::set_Current_GamePanel(t);

    if (auto found = LoadedPanel_Dic.find(t); found != LoadedPanel_Dic.end()) {
        MG_UIBase* panel = found->second;
        if (!Alive(panel)) {
            engine::log_warning("Show MG_GamePanel-{} Error : loadedDic has key , but content is null.",
                                ToName(_PanelType));
            return false;
        }
        if (panel == Current_GamePanel)
            return false;
        // Game panels switch side by side: nothing waits for either routine.
        if (Alive(Current_GamePanel))
            start_routine(Current_GamePanel->OnExit());
        start_routine(panel->OnEnter());
        Current_GamePanel = panel;
        return true;
    }

    auto path = Type_Path_Dic.find(t);
    if (path == Type_Path_Dic.end() || path->second.empty()) {
        engine::log_warning("Show MG_GamePanel-{} Error : panelPathDic content is null or empty.",
                            ToName(_PanelType));
        return false;
    }
    MG_UIBase* panel = CreatePanel(path->second, GamePanelRoot, "MG_GamePanel-" + ToName(_PanelType));
    if (!panel)
        return false;
    if (Alive(Current_GamePanel))
        start_routine(Current_GamePanel->OnExit());
    panel->node()->set_as_last_sibling();
    start_routine(panel->OnEnter());
    LoadedPanel_Dic[t] = panel;
    Current_GamePanel = panel;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The pop-up queue.

void MG_UIManager::ShowPopPanelAsync(MG_PopPanelType _PopPanelType) {
    QueueTask({static_cast<int>(_PopPanelType), true});
}

void MG_UIManager::ClosePopPanelAsync(MG_PopPanelType _PopPanelType) {
    QueueTask({static_cast<int>(_PopPanelType), false});
}

bool MG_UIManager::CloseTopPopPanelAsync() {
    if (Panel_Stack.empty())
        return false;
    MG_UIBase* top = Panel_Stack.back();
    auto found = std::find_if(LoadedPanel_Dic.begin(), LoadedPanel_Dic.end(),
                              [top](const auto& entry) { return entry.second == top; });
    if (found == LoadedPanel_Dic.end())
        return false;
    ClosePopPanelAsync(static_cast<MG_PopPanelType>(found->first));
    return true;
}

void MG_UIManager::QueueTask(PanelTask task) {
    Queue_PopPanel.push_back(task);
    // A request made by a panel while the worker's first step is still running inside
    // start_routine is picked up by that worker; it must not start a second one.
    if (m_startingWorker || Cor_PopPanelTask.is_running())
        return;
    m_startingWorker = true;
    Cor_PopPanelTask = start_routine(ExcuteTask());
    m_startingWorker = false;
}

engine::Routine MG_UIManager::ExcuteTask() {
    while (!Queue_PopPanel.empty()) {
        const PanelTask task = Queue_PopPanel.front();
        Queue_PopPanel.pop_front();
        const int t = task.t_panelType;
        const char* verb = task.t_open ? "Show" : "Close";

        auto found = LoadedPanel_Dic.find(t);
        if (found != LoadedPanel_Dic.end()) {
            MG_UIBase* panel = found->second;
            if (!Alive(panel)) {
                engine::log_warning("{} MG_PopPanel-{} Error : loadedDic has key , but content is null.",
                                    verb, PopName(t));
                continue;
            }
            if (IsOnStack(panel)) {
                if (task.t_open)
                    engine::log_warning("Show MG_PopPanel-{} Error : panel has showed.", PopName(t));
                else
                    co_await ClosePanel(panel);
            } else if (task.t_open) {
                co_await WaitGuideAndPauseBelow();
                panel->node()->set_as_last_sibling();
                Panel_Stack.push_back(panel);
                RefreshStackVeil();
                co_await panel->OnEnter();
            } else {
                engine::log_warning("Close MG_PopPanel-{} Error : panel has not show.", PopName(t));
            }
            continue;
        }

        if (!task.t_open) {
            engine::log_warning("Close MG_PopPanel-{} Error : panel has not loaded or show.", PopName(t));
            continue;
        }
        auto path = Type_Path_Dic.find(t);
        if (path == Type_Path_Dic.end() || path->second.empty()) {
            engine::log_warning("Show MG_PopPanel-{} Error : panelPathDic content is null or empty.",
                                PopName(t));
            continue;
        }
        co_await WaitGuideAndPauseBelow();
        engine::log_info(path->second);
        MG_UIBase* panel = CreatePanel(path->second, PopPanelRoot, "MG_PopPanel-" + PopName(t));
        if (!panel) {
            // Nothing was pushed: give input back to what was paused for it.
            ResumeTop();
            continue;
        }
        panel->node()->set_as_last_sibling();
        Panel_Stack.push_back(panel);
        LoadedPanel_Dic[t] = panel;
        RefreshStackVeil();
        co_await panel->OnEnter();
    }
    Cor_PopPanelTask = {};
}

// Pops until the requested panel is gone; panels above it close too, and every panel that
// becomes the top on the way is resumed once.
engine::Routine MG_UIManager::ClosePanel(MG_UIBase* target) {
    while (!Panel_Stack.empty()) {
        MG_UIBase* top = Panel_Stack.back();
        Panel_Stack.pop_back();
        RefreshStackVeil();
        co_await top->OnExit();
        ResumeTop();
        if (top == target)
            break;
    }
}

// The queue waits while a menu guide is on screen, then pauses what the new pop-up will cover:
// the menu before the game panel, so that the menu never sees a touch meant for the pop-up.
engine::Routine MG_UIManager::WaitGuideAndPauseBelow() {
    while (MG_Manager::Instance && MG_Manager::Instance->isGuid)
        co_await engine::next_frame();
    if (Panel_Stack.empty()) {
        if (Alive(MenuPanel))
            MenuPanel->OnPause();
        if (Alive(Current_GamePanel))
            Current_GamePanel->OnPause();
    } else {
        Panel_Stack.back()->OnPause();
    }
}

void MG_UIManager::ResumeTop() {
    if (Panel_Stack.empty()) {
        if (Alive(MenuPanel))
            MenuPanel->OnResume();
        if (Alive(Current_GamePanel))
            Current_GamePanel->OnResume();
    } else {
        Panel_Stack.back()->OnResume();
    }
}

// A pop-up opened over another dims everything under it: the one below (a gift card, its ribbon)
// must not read as part of the new one. The veil (the start scene's "StackVeil" under the pop-up
// root) sits just under the frontmost pop-up while two or more are open; it takes no touches (the
// frontmost pop-up already stops them).
void MG_UIManager::RefreshStackVeil() {
    if (!PopPanelRoot)
        return;
    const bool stacked = Panel_Stack.size() >= 2 && Alive(Panel_Stack.back());
    if (!stacked) {
        if (m_stackVeil)
            m_stackVeil->set_active(false);
        return;
    }
    if (!m_stackVeil && !m_stackVeilMissing) {
        m_stackVeil = PopPanelRoot->find_child("StackVeil");
        m_stackVeilMissing = !m_stackVeil;
        if (m_stackVeilMissing)
            engine::log_error("MG_UIManager : the pop-up root has no StackVeil node; stacked pop-ups are not "
                              "dimmed. Add it to the start scene's layout.");
    }
    if (!m_stackVeil)
        return;
    m_stackVeil->set_active(true);
    m_stackVeil->set_as_last_sibling();
    Panel_Stack.back()->node()->set_as_last_sibling();
}

bool MG_UIManager::IsOnStack(const MG_UIBase* panel) const {
    return std::find(Panel_Stack.begin(), Panel_Stack.end(), panel) != Panel_Stack.end();
}

MG_UIBase* MG_UIManager::CreatePanel(const std::string& path, engine::Node* parent,
                                     const std::string& label) {
    engine::Node* root = engine::resources().instantiate(path, parent);
    if (!root) {
        engine::log_error("Create {} Error : the resource {} could not be created.", label, path);
        return nullptr;
    }
    std::vector<MG_UIBase*> bases;
    root->get_components_in_children(bases);
    MG_UIBase* panel = root->get_component<MG_UIBase>();
    if (bases.size() != 1 || !panel) {
        engine::log_error(
            "Create {} Error : the resource {} must carry exactly one MG_UIBase, on its root node "
            "(it carries {}).",
            label, path, bases.size());
        root->destroy();
        return nullptr;
    }
    return panel;
}

// ---------------------------------------------------------------------------------------------
// Sprite atlases and panel lookup.

const engine::SpriteAtlas* MG_UIManager::GetSpriteAtlas(int index) {
    if (auto found = LoadedSpriteAtlas_Dic.find(index); found != LoadedSpriteAtlas_Dic.end()) {
        if (found->second)
            return found->second;
        engine::log_warning("Get MG_SpriteAtlas-{} Error : loadedDic has key , but content is null.", index);
        LoadedSpriteAtlas_Dic.erase(found);
        return nullptr;
    }
    auto path = Type_SAPath_Dic.find(index);
    if (path == Type_SAPath_Dic.end() || path->second.empty()) {
        engine::log_warning("Get MG_SpriteAtlas-{} Error : SAPathDic content is null or empty.", index);
        return nullptr;
    }
    const engine::SpriteAtlas* atlas = engine::resources().load_atlas(path->second);
    LoadedSpriteAtlas_Dic[index] = atlas;
    return atlas;
}

const engine::SpriteAtlas* MG_UIManager::GetMenuSpriteAtlas() {
    if (!MenuAtlas)
        MenuAtlas = engine::resources().load_atlas(MenuAtlasPath);
    return MenuAtlas;
}

MG_UIBase* MG_UIManager::Get_UIPanel(int index) {
    auto found = LoadedPanel_Dic.find(index);
    if (found == LoadedPanel_Dic.end() || !Alive(found->second)) {
        engine::log_warning("Get MG_UIPanel Error : panel has not show.");
        return nullptr;
    }
    return found->second;
}

// ---------------------------------------------------------------------------------------------
// Refresh operations.

MG_MenuPanel* MG_UIManager::MenuForRefresh(const char* what) {
    if (Alive(MenuPanel))
        return MenuPanel;
    engine::log_warning("{} MG_MenuPanel Error : panel has not show.", what);
    return nullptr;
}

MG_ScratchPanelHooks* MG_UIManager::ScratchPanel() {
    // Looked up each time: a kept pointer would outlive a panel that has gone.
    auto found = LoadedPanel_Dic.find(static_cast<int>(MG_GamePanelType::ScratchPanel));
    _Scratch = found != LoadedPanel_Dic.end() ? dynamic_cast<MG_ScratchPanelHooks*>(found->second.get()) : nullptr;
    return _Scratch;
}

MG_SlotsPanelHooks* MG_UIManager::SlotsPanel() {
    // Looked up each time: a kept pointer would outlive a panel that has gone.
    auto found = LoadedPanel_Dic.find(static_cast<int>(MG_GamePanelType::SlotsPanel));
    _Slots = found != LoadedPanel_Dic.end() ? dynamic_cast<MG_SlotsPanelHooks*>(found->second.get()) : nullptr;
    return _Slots;
}

void MG_UIManager::UpdateMenuPanel_CashText() {
    if (auto* menu = MenuForRefresh("UpdateCashText"))
        menu->UpdateCashText();
}

void MG_UIManager::UpdateMenuPanel_GoldText() {
    if (auto* menu = MenuForRefresh("UpdateGoldText"))
        menu->UpdateGoldText();
}

void MG_UIManager::UpdateMenuPanel_SpecialTokenText() {
    if (auto* menu = MenuForRefresh("UpdateSpecialTokenText"))
        menu->UpdateSpecialTokenText();
}

void MG_UIManager::Update_ScratchTicketText() {
    if (auto* menu = MenuForRefresh("UpdateScratchTicketText"))
        menu->UpdateScratchTicketText();
    if (auto* scratch = ScratchPanel())
        scratch->UpdateScratchTicketNumText();
}

void MG_UIManager::UpdateSlotsSpinButton(int gold) {
    MG_SlotsPanelHooks* slots = SlotsPanel();
    if (slots && Alive(Current_GamePanel) && dynamic_cast<MG_SlotsPanelHooks*>(Current_GamePanel.get()) == slots)
        slots->UpdateSpinButtonState(gold);
}

void MG_UIManager::UpdateDicePanel_DiceLifeText() {
    if (auto* dice =
            dynamic_cast<MG_DicePanelHooks*>(Get_UIPanel(static_cast<int>(MG_GamePanelType::DicePanel))))
        dice->UpdateDiceLifeAndGiftStepText();
}

void MG_UIManager::UpdateWheelTicketText() {
    if (auto* wheel =
            dynamic_cast<MG_WheelPanelHooks*>(Get_UIPanel(static_cast<int>(MG_PopPanelType::WheelPanel))))
        wheel->UpdateWheelTicketShow();
}

void MG_UIManager::UpdateSlotsPanel_FruitText() {
    if (auto* slots = SlotsPanel())
        slots->UpdateFruitNumText();
}

void MG_UIManager::UpdateWheelRP() {
    if (auto* menu = MenuForRefresh("UpdateWheelRP"))
        menu->UpdateWheelRP();
}

void MG_UIManager::UpdateSignRP() {
    if (auto* menu = MenuForRefresh("UpdateSignRP"))
        menu->UpdateSignRP();
}

void MG_UIManager::FlyEffectTo_MenuTarget(engine::Vec3 startPos, MG_MenuFlyTarget flyTarget, int num) {
    if (auto* menu = MenuForRefresh("FlyToTarget"))
        menu->FlyToTarget(startPos, flyTarget, num);
}

} // namespace VevozuVuzeve::UI
