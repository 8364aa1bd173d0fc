// The one table of the panel manager's panels: for each game panel and pop-up type its layout,
// its sprite atlas, the class on its root, the buttons on it that must answer a tap and the controls
// the back key stands for. The manager's path tables, the component registration, the back key and
// the monkey's button rules read it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace VevozuVuzeve::UI {

struct MG_PanelClass {
    const char* name = nullptr;        // the component type the layout's root carries
    void (*register_class)() = nullptr; // registers the class by that name
};

// MG_PANEL_CLASS(MG_PopPanel_Reward): the class and its registration, named once.
#define MG_PANEL_CLASS(Class)                                                                           \
    ::VevozuVuzeve::UI::MG_PanelClass {                                                                 \
        #Class, [] { ::engine::ComponentRegistry::add<Class>(#Class); }                                 \
    }

struct MG_PanelInfo {
    int type = -1;           // an MG_GamePanelType or MG_PopPanelType value
    const char* path = "";   // the layout resource; "" for a type with none
    const char* atlas = "";  // its sprite atlas; "" for none
    MG_PanelClass panelClass; // none while the panel is not built
    // Buttons that close the pop-up or start its main flow: a tap on one must show an effect.
    std::vector<std::string_view> answeringButtons;
    // The pop-up's close or decline controls, in the order the back key tries them (close before
    // decline); none: the pop-up keeps the back key to itself.
    std::vector<std::string_view> backButtons;
};

std::span<const MG_PanelInfo> MG_Panels();
// None for a type without an entry.
const MG_PanelInfo* MG_FindPanel(int type);
// Registers the class of every built panel with the component registry.
void MG_RegisterPanelClasses();

} // namespace VevozuVuzeve::UI
