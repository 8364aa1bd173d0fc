// Runs the tweens of one scene: every live tween steps once per frame, in the Late phase (after
// the components' updates and the routines, so a tween has the last word on what is drawn).
//
// The manager sits on the scene's root node and goes with the scene; of() adds it on first use.
// Tweens die with their targets: a tween whose node (or canvas group) has been destroyed is
// killed at its next step, before anything touches the target.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/TweenDefs.h"
#include "engine/tween/TweenHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Node;
class Scene;
class Tween;
class TweenAction;

class TweenManager : public Component {
public:
    // Use of(); a scene has one manager.
    explicit TweenManager(Scene& scene);
    ~TweenManager() override;

    // The scene's manager, added to its root node on first use.
    static TweenManager& of(Scene& scene);
    Scene& scene() const { return m_scene; }

    // A definition without its target logs an error and gives an empty handle.
    TweenHandle create(const FadeDef& def);
    TweenHandle create(const MoveWorldDef& def);
    TweenHandle create(const MoveAnchoredDef& def);
    TweenHandle create(const ScaleDef& def);
    TweenHandle create(const RotateDef& def);
    TweenHandle create(const ShakePositionDef& def);
    TweenHandle create(const ShakeRotationDef& def);
    TweenHandle create(const ValueDef& def);

    // Kill every tween (of one node); returns how many were killed.
    std::size_t kill_all(bool complete = false);
    std::size_t kill_all_of(const Node* target, bool complete = false);

    // Tweens not yet killed, kept finished ones included.
    std::size_t live_count() const;

private:
    TweenHandle add(const TweenDef& def, std::unique_ptr<TweenAction> action);
    std::uint64_t shake_seed(std::uint64_t asked);
    void step(float scaled_dt, float unscaled_dt);

    Scene& m_scene;
    std::uint64_t m_hook = 0;
    std::vector<std::shared_ptr<Tween>> m_tweens;
    std::uint64_t m_next_seed = 0x5EED5EEDull; // the same sequence in every run
};

} // namespace engine
