// The back key on a pop-up: it acts as the pop-up's own close or decline control, and only while
// that control is on screen and would take a tap; a pop-up without one (a reward that must be
// chosen, the terms) keeps the key to itself and nothing happens.
#pragma once

namespace engine {
class Button;
class Node;
} // namespace engine

namespace VevozuVuzeve::UI {

// The close or decline control of the pop-up under `panel` that a tap could press now: shown,
// clickable and not covered by anything else. Close controls come before decline links. None
// when the pop-up has no such control on screen.
engine::Button* FindBackButton(engine::Node* panel);

} // namespace VevozuVuzeve::UI
