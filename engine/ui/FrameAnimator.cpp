/*
 * Steps through a list of sprites over time and puts the current one on an Image. play(), called
 * directly, by the parameter turning true or by on_start(), rewinds and shows the first frame;
 * on_update() then adds up time, advances and shows the result. When a pass ends, report_end()
 * calls on_end first and then the event receivers on the node.
 */
#include "engine/ui/FrameAnimator.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

void FrameAnimator::set_frames(std::vector<const Sprite*> frames) {
    m_frames = std::move(frames);
    // Keeps the index inside the new list: frame 7 with four new frames becomes 3, and an empty
    // list gives 0.
    m_frame = std::clamp(m_frame, 0, std::max(0, static_cast<int>(m_frames.size()) - 1));
}

void FrameAnimator::set_fps(float fps) {
    // Written as a negated test so that NaN is refused too.
    if (!(fps > 0.0f)) {
        log_warning("FrameAnimator on '{}': fps must be above 0, not {}; it stays {}", node() ? node()->name() : "?",
                    fps, m_fps);
        return;
    }
    m_fps = fps;
}

Image* FrameAnimator::target() const {
    if (m_target)
        return m_target;
    return node() ? node()->get_component<Image>() : nullptr;
}

void FrameAnimator::set_target(Image* image) { m_target = image; }

void FrameAnimator::set_parameter(std::string name) {
    m_parameter = std::move(name);
    // Starting from false means the next set_bool(true) counts as a rise and plays.
    m_value = false;
}

void FrameAnimator::set_bool(std::string_view name, bool value) {
    if (m_parameter.empty() || name != m_parameter) {
        if (std::find(m_warned.begin(), m_warned.end(), name) == m_warned.end()) {
            m_warned.emplace_back(name);
            log_warning("FrameAnimator on '{}': no parameter named '{}'", node() ? node()->name() : "?", name);
        }
        return;
    }
    bool was = m_value;
    m_value = value;
    // Setting true again while it is true does not restart the clip, whereas setting false also
    // stops one started through play().
    if (value && !was)
        play();
    else if (!value)
        stop();
}

bool FrameAnimator::get_bool(std::string_view name) const {
    return !m_parameter.empty() && name == m_parameter && m_value;
}

void FrameAnimator::play() {
    m_playing = true;
    m_finished = false;
    m_elapsed = 0.0f;
    show_frame(0);
}

void FrameAnimator::stop() { m_playing = false; }

void FrameAnimator::show_frame(int index) {
    m_frame = index;
    if (index < 0 || index >= static_cast<int>(m_frames.size()))
        return;
    if (Image* image = target())
        image->set_sprite(m_frames[index]);
}

void FrameAnimator::on_start() {
    // A clip already played or finished before the first update is not started over.
    if (m_parameter.empty() && !m_playing && !m_finished)
        play();
}

void FrameAnimator::on_update(float dt) {
    if (!m_playing)
        return;
    if (m_unscaled)
        dt = time().unscaled_delta_time();
    const int count = static_cast<int>(m_frames.size());
    const float frame_time = 1.0f / m_fps;
    m_elapsed += dt;
    bool pass_ended = false;
    // A long frame may skip several sprites; the end is still reported once.
    while (m_elapsed >= frame_time) {
        m_elapsed -= frame_time;
        if (m_frame + 1 < count) {
            ++m_frame;
            continue;
        }
        pass_ended = true;
        if (!m_loop) {
            m_playing = false;
            m_finished = true;
            m_elapsed = 0.0f;
            break;
        }
        m_frame = 0;
    }
    // The sprite is set before the end is reported, so one chosen by an end handler is not
    // overwritten by this update.
    show_frame(std::min(m_frame, std::max(0, count - 1)));
    // This stays the last step, since a receiver may destroy the animator.
    if (pass_ended)
        report_end();
}

void FrameAnimator::report_end() {
    // Receivers may disable or destroy this animator, or change the node's components: collect
    // them first and check each before the call.
    const std::string event = m_end_event;
    const std::string name = node() ? node()->name() : std::string("?");
    std::vector<ComponentRef<Component>> receivers;
    if (!event.empty() && node())
        for (auto& c : node()->components())
            if (dynamic_cast<AnimationEventReceiver*>(c.get()))
                receivers.push_back(c.get());
    if (!event.empty() && receivers.empty() && !m_warned_receiver) {
        m_warned_receiver = true;
        log_warning("FrameAnimator on '{}': no component takes the event '{}'", name, event);
    }
    auto guarded = [&](auto&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            log_error("Uncaught exception in an animation end handler on '{}': {}", name, e.what());
        } catch (...) {
            log_error("Uncaught exception in an animation end handler on '{}'", name);
        }
    };
    // Calls a copy, so the handler may replace on_end or destroy the animator while it runs.
    if (auto fn = on_end)
        guarded(fn);
    for (Component* c : receivers)
        if (c)
            guarded([&] { dynamic_cast<AnimationEventReceiver*>(c)->on_animation_event(event); });
}

void FrameAnimator::load_fields(FieldReader& fields) {
    if (fields.has("frames"))
        m_frames = fields.get_sprite_list("frames");
    float fps = fields.get_float("fps", m_fps);
    // A bad rate is reported and the current one kept, so on_update() never divides by zero.
    if (!(fps > 0.0f))
        fields.report("fps", "must be above 0");
    else
        m_fps = fps;
    m_loop = fields.get_bool("loop", m_loop);
    m_unscaled = fields.get_bool("unscaled_time", m_unscaled);
    m_parameter = fields.get_string("parameter", m_parameter);
    m_end_event = fields.get_string("end_event", m_end_event);
    if (fields.has("target"))
        m_target = fields.get_component<Image>("target");
}

} // namespace engine
