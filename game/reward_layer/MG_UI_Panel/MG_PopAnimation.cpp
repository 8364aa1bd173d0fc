/*
 * Steps a pop-up's scale and alpha frame by frame until a limit is crossed, then writes the exact
 * end values, so the overshoot of the last step never stays. The body's scale alone decides how
 * long Open and Close run: without a body their loops are skipped and the panel jumps to its end
 * state, and a missing CanvasGroup is skipped as well. HideImage and HideGroup give a delayed
 * control the state its fade-in starts from, with touches off until the fade has finished.
 */
#include "reward_layer/MG_UI_Panel/MG_PopAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "reward_layer/MG_UI_Panel/MG_UIBase.h"

namespace VevozuVuzeve::UI {

namespace {

// At 60 frames per second this is 2 x 0.0167, about 0.033, so the 0.2 of scale between 0.8 and 1
// takes about six frames, a tenth of a second.
float Step() {
    return MG_PopAnimation::Speed * engine::time().unscaled_delta_time();
}

void ScaleBy(engine::Node& body, float delta) {
    const engine::Vec3 s = body.local_scale();
    body.set_local_scale({s.x + delta, s.y + delta, s.z});
}

} // namespace

engine::Node* MG_PopAnimation::Body(MG_UIBase& panel) {
    engine::Node* body = panel.node()->child(1);
    if (!body)
        engine::log_error(
            "Animate {} Error : the panel needs a second child as its body; it has {} child(ren).",
            panel.node()->name(), panel.node()->child_count());
    return body;
}

engine::Routine MG_PopAnimation::Open(MG_UIBase& panel) {
    engine::Node* body = Body(panel);
    engine::CanvasGroup* group = panel.canvasGroup;
    if (body)
        body->set_local_scale({StartScale, StartScale, 1});
    if (group) {
        group->set_alpha(StartAlpha);
        // Touches are blocked from the first frame, so they do not reach what lies behind the
        // growing panel.
        group->set_blocks_raycasts(true);
    }
    while (body && body->local_scale().x < 1) {
        const float step = Step();
        ScaleBy(*body, step);
        // Alpha starts at the same 0.8 as the scale and takes the same step, so both reach 1
        // together.
        if (group)
            group->set_alpha(group->alpha() + step);
        co_await engine::next_frame();
    }
    if (body)
        body->set_local_scale({1, 1, 1});
    if (group) {
        group->set_alpha(1);
        group->set_interactable(true);
    }
}

engine::Routine MG_PopAnimation::Close(MG_UIBase& panel) {
    engine::Node* body = Body(panel);
    engine::CanvasGroup* group = panel.canvasGroup;
    if (group)
        group->set_interactable(false);
    // The loop ends once the scale has lost 0.2. An alpha that started at 1 is then near 0.8, and
    // the assignment after the loop takes it to 0.
    while (body && body->local_scale().x > StartScale) {
        const float step = Step();
        ScaleBy(*body, -step);
        if (group)
            group->set_alpha(group->alpha() - step);
        co_await engine::next_frame();
    }
    if (body)
        body->set_local_scale({StartScale, StartScale, 1});
    if (group) {
        group->set_alpha(0);
        group->set_blocks_raycasts(false);
    }
}

engine::WaitAwaiter MG_PopAnimation::WaitBeforeControl() {
    // One second at the normal time scale: the wait is as long as the time scale in game time.
    return engine::wait_seconds(engine::time().time_scale());
}

engine::Routine MG_PopAnimation::FadeInFromBlack(engine::Image& image) {
    // Only alpha ends the loop. From HideImage's clear colour all channels rise together; an image
    // that is already opaque turns white and touchable without waiting a frame.
    while (image.color().a < 1) {
        const float step = Step();
        const engine::Color c = image.color();
        image.set_color({c.r + step, c.g + step, c.b + step, c.a + step});
        co_await engine::next_frame();
    }
    image.set_color(engine::Color::white());
    image.set_raycast_target(true);
}

engine::Routine MG_PopAnimation::FadeInWhite(engine::Image& image) {
    // Progress is counted here and not read from the image, so the fade begins at alpha 0 whatever
    // the image showed before.
    float progress = 0;
    while (progress < 1) {
        image.set_color({1, 1, 1, progress});
        progress += Step();
        co_await engine::next_frame();
    }
    image.set_color(engine::Color::white());
    image.set_raycast_target(true);
}

engine::Routine MG_PopAnimation::FadeInGroup(engine::CanvasGroup& group) {
    while (group.alpha() < 1) {
        group.set_alpha(group.alpha() + Step());
        co_await engine::next_frame();
    }
    group.set_alpha(1);
    group.set_interactable(true);
    group.set_blocks_raycasts(true);
}

void MG_PopAnimation::HideImage(engine::Image& image) {
    image.set_color(engine::Color::clear());
    image.set_raycast_target(false);
}

void MG_PopAnimation::HideGroup(engine::CanvasGroup& group) {
    group.set_alpha(0);
    group.set_interactable(false);
    group.set_blocks_raycasts(false);
}

} // namespace VevozuVuzeve::UI
