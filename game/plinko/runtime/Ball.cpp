/*
 * A ball is in play while isAdd is true; contacts and updates do nothing otherwise. Touching a
 * floor parks the ball, and a bucket or the slot strip is then told, while a peg is hit and the
 * ball plays on. Bucket and peg hits are queued in the view when there is one and made directly
 * when not. on_update applies the delayed push and watches for a stuck ball.
 */
#include "plinko/runtime/Ball.h"

#include "engine/core/Node.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsDefs.h"
#include "engine/physics/RigidBody2D.h"
#include "framework/Instance/Inst.h"
#include "plinko/PlinkoBucket.h"
#include "plinko/PlinkoObstacle.h"
#include "plinko/PlinkoSlots.h"
#include "plinko/runtime/PoolManager.h"
#include "plinko/views/PlinkoView.h"

namespace Plinko {

// Also restarts the stuck timer from the current position, so a ball reused from the pool does not
// inherit its old count. A call with false cancels a push that is still pending.
void Ball::SetIsAdd(bool value) {
    isAdd = value;
    m_spinPending = value;
    m_still = 0;
    m_anchor = node()->local_position().xy();
}

void Ball::Release(float push) {
    SetIsAdd(true);
    m_push = push;
}

void Ball::SetElasticForce(float force) {
    auto* circle = node()->get_component<engine::CircleCollider2D>();
    if (!circle)
        return;
    if (!circle->shared_material())
        circle->set_shared_material(std::make_shared<engine::PhysicsMaterialData>());
    circle->shared_material()->set_bounciness(force);
}

void Ball::Park() {
    // Cleared first, so the ball is out of play even if no pool is found to take it.
    isAdd = false;
    if (auto* pool = framework::Inst<PoolManager>::Instance())
        pool->Enter(node());
}

void Ball::on_collision_enter_2d(engine::Node& other) {
    // Several contacts can begin in one step; once parked, the ball is done with all of them.
    if (!isAdd || !node()->active_self())
        return;
    pos = other.parent();
    const std::string& name = other.name();
    // The floor names are compared whole, so "SlotsBucketBottom" does not match here and reaches
    // its own branch below.
    if (name == "Bottom") {
        Park();
    } else if (name == "Bottom1" || name == "Bottom2" || name == "Bottom3" || name == "Bottom4") {
        // Parked before the hit, so another contact in the same step returns at the top and the
        // ball pays once.
        Park();
        if (auto* bucket = other.get_component_in_parent<PlinkoBucket>()) {
            if (PlinkoView::Instance)
                PlinkoView::Instance->QueueHit(bucket);
            else
                bucket->Hit();
        }
    } else if (name.find("Obstacle") != std::string::npos) {
        if (auto* peg = other.get_component<PlinkoObstacle>()) {
            if (PlinkoView::Instance)
                PlinkoView::Instance->QueueHit(peg);
            else
                peg->Hit();
        }
    } else if (name.find("SlotsBucketBottom") != std::string::npos) {
        Park();
        if (PlinkoView::Instance && PlinkoView::Instance->PlinkoSlots)
            PlinkoView::Instance->PlinkoSlots->Spin();
    }
}

void Ball::on_update(float dt) {
    if (!isAdd)
        return;
    if (m_spinPending) {
        // The body is back in the simulation (at rest) from the step after its release.
        auto* body = node()->get_component<engine::RigidBody2D>();
        // Until the body is simulated the flag stays set and the push is tried again on the next
        // update.
        if (body && body->simulated()) {
            // The falling speed is kept. A push of 30 gives a sideways speed of 30 and a spin of
            // -120.
            body->set_velocity({m_push, body->velocity().y});
            body->set_angular_velocity(-m_push * 4.0f);
            m_spinPending = false;
        }
    }
    engine::Vec2 here = node()->local_position().xy();
    // Measured from the anchor, not from the last frame: jitter within 6 units never resets the
    // timer, while a slow ball that gets further than that in time does.
    if ((here - m_anchor).length() > StuckDistance) {
        m_anchor = here;
        m_still = 0;
        return;
    }
    m_still += dt;
    if (m_still >= StuckSeconds)
        Park();
}

} // namespace Plinko
