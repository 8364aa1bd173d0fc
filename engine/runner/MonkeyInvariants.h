// What a game tells the monkey (Monkey.h) about itself: the rules that must hold after every
// action, and which controls must answer a tap. The engine knows nothing of the game; the game
// implements this and the application hands it to the monkey.
#pragma once

#include <optional>
#include <string>

namespace engine {

class Node;
class Scene;

class MonkeyInvariants {
public:
    virtual ~MonkeyInvariants() = default;

    // A new scene has booted: whatever was remembered of the last one no longer applies.
    virtual void on_boot(Scene& scene) { (void)scene; }

    // The first rule broken now, in words a developer can act on; none when all hold. Called after
    // every action on a running game. It must not change the game (no writes to the store).
    virtual std::optional<std::string> check(Scene& scene) = 0;

    // A tap on this control must show an effect within a few seconds (a pop-up's close, decline
    // or main button): it goes away, stops taking taps or gets covered.
    virtual bool must_answer(const Node& control) const {
        (void)control;
        return false;
    }

    // True while a flow waits on a video (one on screen, or the wait for one to load): taps may go
    // unanswered meanwhile.
    virtual bool waiting_on_video(Scene& scene) const {
        (void)scene;
        return false;
    }
};

} // namespace engine
