/*
 * Holds one action per kind of tween, each created through the make_action overload for its def.
 * An action reads the start value in its constructor, and every apply() computes the value afresh
 * from that start and the progress, so steps do not build on each other and a restart returns to
 * the same start. A change made to the animated property during the delay is therefore overwritten
 * once the tween runs. The node actions share NodeAction, which watches the node through a
 * NodeRef; ValueAction stands apart because its owner is optional.
 */
#include "engine/tween/TweenActions.h"

#include "engine/core/Node.h"
#include "engine/tween/NodeRef.h"
#include "engine/tween/ShakePath.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {

// Exact at both ends, so a finished tween leaves precisely its end value (a + (b - a) * 1 need not).
float mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
Vec2 mix(Vec2 a, Vec2 b, float t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t)}; }
Vec3 mix(Vec3 a, Vec3 b, float t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.z, b.z, t)}; }

// The base of the actions that animate one node.
class NodeAction : public TweenAction {
public:
    explicit NodeAction(Node* node) : m_node(node) {}
    bool target_alive() const override { return m_node.get() != nullptr; }
    std::uint64_t target_id() const override { return m_node.id(); }

protected:
    // None once the node is destroyed. The apply() methods use it unchecked and rely on the tween
    // asking target_alive() first.
    Node* node() const { return m_node.get(); }

private:
    NodeRef m_node;
};

// Fades a CanvasGroup. The NodeRef covers only the node, so the group itself is kept as a plain
// pointer and looked up again before use.
class FadeAction : public NodeAction {
public:
    explicit FadeAction(const FadeDef& def)
        : NodeAction(def.group->node()), m_group(def.group), m_from(def.group->alpha()), m_to(def.to) {}

    bool target_alive() const override {
        // The group may be removed from a node that lives on: it must still be one of its components.
        Node* n = node();
        if (!n)
            return false;
        // Only the addresses are compared; m_group is not dereferenced, since it may already be
        // freed.
        for (auto& c : n->components())
            if (c.get() == m_group)
                return true;
        return false;
    }
    // A Back curve leaves 0..1, so the alpha passed on may lie outside the range between m_from
    // and m_to.
    void apply(float progress, Ease ease) override { m_group->set_alpha(mix(m_from, m_to, apply_ease(ease, progress))); }

private:
    CanvasGroup* m_group;
    float m_from;
    float m_to;
};

// Both ends are fixed world positions, so the path does not shift with a parent that moves
// meanwhile.
class MoveWorldAction : public NodeAction {
public:
    explicit MoveWorldAction(const MoveWorldDef& def)
        : NodeAction(def.node), m_from(def.node->world_position()), m_to(def.to) {}
    void apply(float progress, Ease ease) override {
        node()->set_world_position(mix(m_from, m_to, apply_ease(ease, progress)));
    }

private:
    Vec3 m_from;
    Vec3 m_to;
};

// Moves in a straight line between two anchored positions. mix() also works beyond 1: from 0 to
// 100 with OutBack, progress 0.5 gives about 108.8.
class MoveAnchoredAction : public NodeAction {
public:
    explicit MoveAnchoredAction(const MoveAnchoredDef& def)
        : NodeAction(def.node), m_from(def.node->anchored_position()), m_to(def.to) {}
    void apply(float progress, Ease ease) override {
        node()->set_anchored_position(mix(m_from, m_to, apply_ease(ease, progress)));
    }

private:
    Vec2 m_from;
    Vec2 m_to;
};

class ScaleAction : public NodeAction {
public:
    // The def's node must not be null: its current scale is read right here. The same holds for
    // the other node actions.
    explicit ScaleAction(const ScaleDef& def) : NodeAction(def.node), m_from(def.node->local_scale()), m_to(def.to) {}
    void apply(float progress, Ease ease) override {
        node()->set_local_scale(mix(m_from, m_to, apply_ease(ease, progress)));
    }

private:
    Vec3 m_from;
    Vec3 m_to;
};

// Mixes the angles as plain numbers and does not look for the shorter way round: from 350 to 10
// the halfway value is 180, not 0.
class RotateAction : public NodeAction {
public:
    explicit RotateAction(const RotateDef& def)
        : NodeAction(def.node), m_from(def.node->local_rotation()), m_to(def.to) {}
    void apply(float progress, Ease ease) override {
        node()->set_local_rotation(mix(m_from, m_to, apply_ease(ease, progress)));
    }

private:
    float m_from;
    float m_to;
};

// Gathers what both shakes have in common; the strength comes separately because one def holds a
// Vec2 and the other a single float.
ShakeSettings shake_settings(const ShakeDef& def, Vec2 strength, std::uint64_t seed) {
    ShakeSettings s;
    s.duration = def.duration;
    s.strength = strength;
    s.vibrato = def.vibrato;
    s.randomness = def.randomness;
    s.fade_out = def.fade_out;
    s.seed = seed;
    return s;
}

// Shakes write start + offset, never add to the current value, so replays cannot drift.
class ShakePositionAction : public NodeAction {
public:
    ShakePositionAction(const ShakePositionDef& def, std::uint64_t seed)
        : NodeAction(def.node), m_start(def.node->anchored_position()),
          m_path(shake_settings(def, def.strength, seed)) {}
    void apply(float progress, Ease ease) override {
        // The progress goes in uneased, because offset_at() applies the ease to each hop. The
        // offset is exactly zero at 0 and at 1, so the node ends where it started.
        node()->set_anchored_position(m_start + m_path.offset_at(progress, ease));
    }

private:
    Vec2 m_start;
    ShakePath m_path;
};

class ShakeRotationAction : public NodeAction {
public:
    // A one-axis shake: the x of a path whose y strength is zero swings back and forth.
    ShakeRotationAction(const ShakeRotationDef& def, std::uint64_t seed)
        : NodeAction(def.node), m_start(def.node->local_rotation()),
          m_path(shake_settings(def, {def.strength, 0.0f}, seed)) {}
    void apply(float progress, Ease ease) override {
        // Only x is used. With randomness 0 each hop turns by 180 degrees, so x changes sign from
        // one point to the next until the final zero.
        node()->set_local_rotation(m_start + m_path.offset_at(progress, ease).x);
    }

private:
    float m_start;
    ShakePath m_path;
};

// Feeds a changing number to a callback. Without a setter nothing is written, but the tween still
// runs its time and completes.
class ValueAction : public TweenAction {
public:
    explicit ValueAction(const ValueDef& def)
        : m_owner(def.owner), m_has_owner(def.owner != nullptr), m_from(def.from), m_to(def.to), m_setter(def.setter) {}
    // m_owner.get() is none both without an owner and after the owner is destroyed; m_has_owner
    // tells them apart. Without an owner the target counts as alive for good.
    bool target_alive() const override { return !m_has_owner || m_owner.get() != nullptr; }
    // Still the owner's id after the owner is gone, and 0 when there was none.
    std::uint64_t target_id() const override { return m_owner.id(); }
    void apply(float progress, Ease ease) override {
        if (m_setter) {
            auto setter = m_setter; // a copy: the setter may kill this tween
            setter(mix(m_from, m_to, apply_ease(ease, progress)));
        }
    }

private:
    NodeRef m_owner;
    bool m_has_owner;
    float m_from;
    float m_to;
    std::function<void(float)> m_setter;
};

} // namespace

std::unique_ptr<TweenAction> make_action(const FadeDef& def) { return std::make_unique<FadeAction>(def); }
std::unique_ptr<TweenAction> make_action(const MoveWorldDef& def) { return std::make_unique<MoveWorldAction>(def); }
std::unique_ptr<TweenAction> make_action(const MoveAnchoredDef& def) { return std::make_unique<MoveAnchoredAction>(def); }
std::unique_ptr<TweenAction> make_action(const ScaleDef& def) { return std::make_unique<ScaleAction>(def); }
std::unique_ptr<TweenAction> make_action(const RotateDef& def) { return std::make_unique<RotateAction>(def); }
// The whole path is worked out here from the seed, so the same def and seed give the same shake,
// and each loop or restart repeats it.
std::unique_ptr<TweenAction> make_action(const ShakePositionDef& def, std::uint64_t seed) {
    return std::make_unique<ShakePositionAction>(def, seed);
}
std::unique_ptr<TweenAction> make_action(const ShakeRotationDef& def, std::uint64_t seed) {
    return std::make_unique<ShakeRotationAction>(def, seed);
}
std::unique_ptr<TweenAction> make_action(const ValueDef& def) { return std::make_unique<ValueAction>(def); }

} // namespace engine
