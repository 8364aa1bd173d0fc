// Sprite-frame animation on an Image, driven by a boolean parameter, with an end notification.
//
//   { "type": "FrameAnimator", "frames": ["ATLAS:a", "ATLAS:b"], "fps": 12, "loop": false,
//     "parameter": "RollStart", "end_event": "RollEnd" }
//
// With a parameter the animation plays while that parameter is true: setting it from false to true
// starts it again from the first frame, setting it false stops it where it is. Without a parameter
// it starts on its first update and otherwise only through play(). A disabled animator (or one on
// an inactive node) stands still and picks up where it was when enabled again. A stopped or
// finished animator leaves the image's sprite alone, so the game may show a sprite of its own.
//
// Played once, it holds the last frame and then reports the end; looping, it reports the end of
// each pass. The end goes to `on_end` and to every component on the animator's node that is an
// AnimationEventReceiver, with the `end_event` name (nothing is sent by name when it is empty).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRef.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Image;
struct Sprite;

// Implemented by components that take named events from the animators on their node.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void on_animation_event(std::string_view event) = 0;
};

class FrameAnimator : public Component {
public:
    std::function<void()> on_end;

    // --- the clip ---
    const std::vector<const Sprite*>& frames() const { return m_frames; }
    void set_frames(std::vector<const Sprite*> frames);
    float fps() const { return m_fps; }
    void set_fps(float fps); // frames per second, above 0 (others are refused with a warning)
    bool loop() const { return m_loop; }
    void set_loop(bool loop) { m_loop = loop; }
    // Frames follow the real frame time instead of the scaled game time.
    bool unscaled_time() const { return m_unscaled; }
    void set_unscaled_time(bool on) { m_unscaled = on; }
    const std::string& end_event() const { return m_end_event; }
    void set_end_event(std::string name) { m_end_event = std::move(name); }

    // The image the frames go to; none means the Image on the animator's node.
    Image* target() const;
    void set_target(Image* image);

    // --- the parameter ---
    const std::string& parameter() const { return m_parameter; }
    void set_parameter(std::string name);
    // An unknown name is a warning (logged once per name) and changes nothing.
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;

    // --- playback ---
    // Starts from the first frame now (whatever the parameter says), or stops where it is.
    void play();
    void stop();
    bool is_playing() const { return m_playing; }
    // True once a clip played once has shown its last frame for its full time.
    bool finished() const { return m_finished; }
    int current_frame() const { return m_frame; }

    void load_fields(FieldReader& fields) override;
    void on_start() override;
    void on_update(float dt) override;

private:
    void show_frame(int index);
    void report_end();

    std::vector<const Sprite*> m_frames;
    float m_fps = 12.0f;
    bool m_loop = false;
    bool m_unscaled = false;
    std::string m_end_event;
    std::string m_parameter;
    bool m_value = false;
    ComponentRef<Image> m_target;

    bool m_playing = false;
    bool m_finished = false;
    int m_frame = 0;
    float m_elapsed = 0.0f; // time spent on the current frame
    std::vector<std::string> m_warned;
    bool m_warned_receiver = false;
};

} // namespace engine
