// The back key on a pop-up: it acts as the pop-up's own close or decline control, and only while
// that control is on screen and would take a tap; a pop-up without one (a reward that must be
// chosen, the terms) keeps the key to itself and nothing happens.
#pragma once

#include <span>
#include <string_view>

namespace engine {
class Button;
class Node;
} // namespace engine

namespace VevozuVuzeve::UI {

// The first of the pop-up's close or decline controls `names` (its panel table entry's
// `backButtons`) under `panel` that a tap could press now: shown, clickable and not covered by
// anything else. None when the pop-up has no such control on screen.
engine::Button* FindBackButton(engine::Node* panel, std::span<const std::string_view> names);

} // namespace VevozuVuzeve::UI
