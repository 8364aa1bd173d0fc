// The pop-in and pop-out shared by the reward and service pop-ups, and the fade-ins of their
// delayed decline and close controls. Every step uses the unscaled frame time, so the pop-ups
// animate the same whatever the time scale.
#pragma once

#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
class Image;
class Node;
} // namespace engine

namespace VevozuVuzeve::UI {

class MG_UIBase;

class MG_PopAnimation {
public:
    static constexpr float StartScale = 0.8f;
    static constexpr float StartAlpha = 0.8f;
    static constexpr float Speed = 2.0f; // scale and alpha per second

    // The animated body: the panel's second child. None, with an error naming the panel, when the
    // layout has no second child (the panel then just appears and disappears).
    static engine::Node* Body(MG_UIBase& panel);

    // Body from 0.8 to 1 and alpha from 0.8 to 1 while taking touches; interactable at the end.
    [[nodiscard]] static engine::Routine Open(MG_UIBase& panel);
    // Not interactable at once; body down to 0.8 and alpha down to 0; touches pass through at the end.
    [[nodiscard]] static engine::Routine Close(MG_UIBase& panel);

    // The wait before a decline or close control appears: one second of game time.
    static engine::WaitAwaiter WaitBeforeControl();

    // The control's image from black to white, all four channels together, then touchable.
    [[nodiscard]] static engine::Routine FadeInFromBlack(engine::Image& image);
    // The control's image white with a growing alpha, then touchable.
    [[nodiscard]] static engine::Routine FadeInWhite(engine::Image& image);
    // A group from its alpha up to 1, then interactable and taking touches.
    [[nodiscard]] static engine::Routine FadeInGroup(engine::CanvasGroup& group);

    // Fully transparent and not touchable: how a delayed control starts.
    static void HideImage(engine::Image& image);
    static void HideGroup(engine::CanvasGroup& group);
};

} // namespace VevozuVuzeve::UI
