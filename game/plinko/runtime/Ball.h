// The component on every Plinko ball: what it touched decides whether it is finished (parked in
// the pool) and which board piece is hit. A ball that stays in one place for a few seconds (wedged
// between pegs) is parked without paying.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Node;
class Text;
} // namespace engine

namespace Plinko {

class Ball : public engine::Component {
public:
    static constexpr float StuckSeconds = 4.0f;
    static constexpr float StuckDistance = 6.0f; // canvas units moved in StuckSeconds

    engine::Node* pos = nullptr; // parent of the last object touched
    bool isAdd = false;
    bool IsAdd() const { return isAdd; }
    void SetIsAdd(bool value);
    // Released by the board with a sideways push (canvas units per second, signed).
    void Release(float push);

    // Bounciness of the ball's shared surface (all balls made from one template share it).
    void SetElasticForce(float force);

    void on_collision_enter_2d(engine::Node& other) override;
    void on_update(float dt) override;

private:
    void Park();
    // A ball dropped straight onto a peg's crown would balance there: it leaves the hand with a
    // little sideways push and spin, which roll it off. The board derives the push from the drop
    // itself, so the same drops take the same paths in every run.
    bool m_spinPending = false;
    float m_push = 0;
    float m_still = 0;
    engine::Vec2 m_anchor;
};

} // namespace Plinko
