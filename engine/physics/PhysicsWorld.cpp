/*
 * Runs Box2D at a fixed step and keeps scene nodes and physics bodies in agreement. The scene's
 * physics hook calls advance, which cuts frame time into steps; a step brings bodies and shapes up
 * to date with the nodes, runs Box2D, writes moved bodies back to their nodes and then hands
 * contacts to components. Canvas units and degrees are converted to metres and radians where
 * values cross into Box2D. The listener only queues contacts, so callbacks run after Box2D has
 * finished its step. The world owns the body and shape wrappers; components hold plain pointers
 * that must be cleared when a wrapper goes.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Canvas.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
// Below this a node counts as where the world left it (canvas units, degrees).
constexpr float kMovedEpsilon = 1e-3f;

// The wrappers keep Box2D objects as untyped handles. These casts check nothing, so b2 must get
// only a body handle and fx only a fixture handle.
b2Body* b2(void* p) { return static_cast<b2Body*>(p); }
b2Fixture* fx(void* p) { return static_cast<b2Fixture*>(p); }

b2BodyType to_b2(BodyType t) {
    switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: return b2_dynamicBody;
    }
    // Reached only by a value outside the enum; it is treated as dynamic, the same default BodyDef
    // has.
    return b2_dynamicBody;
}

BodyType from_b2(b2BodyType t) {
    switch (t) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    default: return BodyType::Dynamic;
    }
}

b2Filter to_b2(const CollisionFilter& f) {
    b2Filter out;
    out.categoryBits = f.category;
    out.maskBits = f.mask;
    out.groupIndex = f.group;
    return out;
}

// Game code must never take the step down: an exception from a contact callback is logged.
template <typename F>
void guarded(const Component* c, F&& f) {
    // The exception ends here, so the remaining components and contacts still get their callbacks.
    // The second handler takes thrown values that do not derive from std::exception.
    try {
        f();
    } catch (const std::exception& e) {
        log_error("Uncaught exception in a contact callback of a component on '{}': {}",
                  c->node() ? c->node()->name() : std::string("?"), e.what());
    } catch (...) {
        log_error("Uncaught exception in a contact callback of a component on '{}'",
                  c->node() ? c->node()->name() : std::string("?"));
    }
}

// Active all the way up and under this scene's root.
bool live_in(const Node* node, const Node* scene_root) {
    // Walks up to the topmost ancestor and remembers it in last. A detached subtree can be active
    // all the way up and still fail, because its top is not the scene's root.
    const Node* last = nullptr;
    for (const Node* n = node; n; n = n->parent()) {
        if (!n->active_self())
            return false;
        last = n;
    }
    return last == scene_root;
}

// World matrices of parents are asked for once per pass: balls share a parent, so do pegs.
class ParentCache {
public:
    const Affine& world_of(const Node* parent) {
        // Holds a single entry, so it pays off when neighbours in the list share a parent. Null is
        // a valid key (a node without a parent gets the identity matrix), which is why the empty
        // state needs a different pointer value. An entry is not refreshed when the parent moves,
        // so a cache must not be kept beyond one pass.
        if (parent != m_node) {
            m_node = parent;
            m_world = parent ? parent->world_matrix() : Affine{};
            m_inverse = m_world.inverse();
            m_rotation = parent ? parent->world_rotation() : 0.0f;
            m_size = parent ? parent->rect_size() : Vec2{0, 0};
        }
        return m_world;
    }
    // A child's local position, its parent's rectangle worked out once for all its children.
    Vec3 local_position_of(const Node* node) {
        // Called for its side effect: it loads this parent's entry so that m_size is the right
        // one.
        world_of(node->parent());
        return node->local_position_in(m_size);
    }
    const Affine& inverse_of(const Node* parent) {
        world_of(parent);
        return m_inverse;
    }
    float rotation_of(const Node* parent) {
        world_of(parent);
        return m_rotation;
    }

private:
    const Node* m_node = reinterpret_cast<const Node*>(1); // nothing cached yet
    Affine m_world, m_inverse;
    float m_rotation = 0;
    Vec2 m_size{0, 0};
};

Vec2 world_position_of(const Node* node, ParentCache& cache) {
    const Vec2 local = cache.local_position_of(node).xy();
    return cache.world_of(node->parent()).apply(local);
}

float world_rotation_of(const Node* node, ParentCache& cache) {
    // Rotations simply add up in degrees; the sum is not wrapped to one turn.
    return cache.rotation_of(node->parent()) + node->local_rotation();
}

// Compares each axis by itself, so a move of 0.002 along x alone counts, while 0.0005 on both axes
// does not.
bool differs(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) > kMovedEpsilon || std::fabs(a.y - b.y) > kMovedEpsilon; }

} // namespace

// --- PhysicsBody / PhysicsShape ---

BodyType PhysicsBody::type() const { return from_b2(b2(m_body)->GetType()); }
// m_scale is the world's units per metre, copied in by create_body. With 100, a Box2D position of
// 2.5 m reads as 250 canvas units; the setters divide by the same number.
Vec2 PhysicsBody::position() const {
    const b2Vec2& p = b2(m_body)->GetPosition();
    return {p.x * m_scale, p.y * m_scale};
}
float PhysicsBody::angle() const { return b2(m_body)->GetAngle() * kRadToDeg; }
Vec2 PhysicsBody::velocity() const {
    const b2Vec2& v = b2(m_body)->GetLinearVelocity();
    return {v.x * m_scale, v.y * m_scale};
}
float PhysicsBody::angular_velocity() const { return b2(m_body)->GetAngularVelocity() * kRadToDeg; }
bool PhysicsBody::enabled() const { return b2(m_body)->IsEnabled(); }
bool PhysicsBody::awake() const { return b2(m_body)->IsAwake(); }

// Teleports the body without touching its velocity or waking it, so catch_up calls set_awake
// itself after a move.
void PhysicsBody::set_transform(Vec2 position, float angle_degrees) {
    b2(m_body)->SetTransform({position.x / m_scale, position.y / m_scale}, angle_degrees * kDegToRad);
}
void PhysicsBody::set_velocity(Vec2 v) { b2(m_body)->SetLinearVelocity({v.x / m_scale, v.y / m_scale}); }
void PhysicsBody::set_angular_velocity(float d) { b2(m_body)->SetAngularVelocity(d * kDegToRad); }
void PhysicsBody::set_type(BodyType type) { b2(m_body)->SetType(to_b2(type)); }
void PhysicsBody::set_gravity_scale(float scale) { b2(m_body)->SetGravityScale(scale); }
void PhysicsBody::set_awake(bool awake) { b2(m_body)->SetAwake(awake); }
void PhysicsBody::set_enabled(bool enabled) { b2(m_body)->SetEnabled(enabled); }
// The impulse is mass times a velocity change in canvas units per second: with a scale of 100, an
// impulse of 200 on a body of mass 2 adds 1 m/s, or 100 canvas units per second. The final true
// wakes a sleeping body, which would otherwise ignore the push.
void PhysicsBody::apply_impulse(Vec2 i) { b2(m_body)->ApplyLinearImpulseToCenter({i.x / m_scale, i.y / m_scale}, true); }

void PhysicsShape::set_filter(const CollisionFilter& filter) { fx(m_fixture)->SetFilterData(to_b2(filter)); }
void PhysicsShape::set_sensor(bool sensor) { fx(m_fixture)->SetSensor(sensor); }
void PhysicsShape::set_friction(float friction) { fx(m_fixture)->SetFriction(friction); }
void PhysicsShape::set_bounciness(float bounciness) { fx(m_fixture)->SetRestitution(bounciness); }

// --- the world ---

struct PhysicsWorld::Impl final : b2ContactListener {
    explicit Impl(b2Vec2 gravity) : world(gravity) { world.SetContactListener(this); }

    // Box2D calls this in the middle of a step, when bodies may not be created or destroyed, so it
    // only notes the serials. The pair is stored with the smaller serial first, so that (7, 3) and
    // (3, 7) are the same pair when deliver_contacts sorts and removes duplicates. Whether it is a
    // trigger contact is fixed here, and one sensor of the two is enough.
    void record(b2Contact* contact, ContactKind kind) {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        std::uint64_t ua = a->GetUserData().pointer, ub = b->GetUserData().pointer;
        if (ua > ub)
            std::swap(ua, ub);
        pending.push_back({kind, ua, ub, a->IsSensor() || b->IsSensor()});
    }
    void BeginContact(b2Contact* contact) override { record(contact, ContactKind::Begin); }
    void EndContact(b2Contact* contact) override { record(contact, ContactKind::End); }

    b2World world;
    // Contacts reported since the last delivery (Box2D also reports ends when bodies go).
    std::vector<ContactEvent> pending;
    // The wrappers of a body and its shapes live and die together: erasing the map entry frees
    // them all. The Box2D objects behind them belong to the b2World and have to be destroyed
    // through it first.
    struct OwnedBody {
        std::unique_ptr<PhysicsBody> body;
        std::vector<std::unique_ptr<PhysicsShape>> shapes;
    };
    // Keyed by the wrapper's own address, so a pointer can be looked up without being
    // dereferenced.
    std::unordered_map<const PhysicsBody*, OwnedBody> bodies;
    std::unordered_map<std::uint64_t, Collider2D*> colliders;
};

PhysicsWorld::PhysicsWorld(Scene& scene, const WorldDef& def)
    : m_scene(scene), m_def(def),
      m_impl(std::make_unique<Impl>(b2Vec2{def.gravity.x / def.units_per_metre, def.gravity.y / def.units_per_metre})) {
    // The hook captures this, so the destructor has to remove it before anything else goes.
    m_hook = m_scene.add_hook(FramePhase::Physics, [this](float dt) { advance(dt); });
}

PhysicsWorld::~PhysicsWorld() {
    m_scene.remove_hook(m_hook);
    // Components may outlive the world (the scene root goes first): they forget it.
    for (auto* rb : m_body_components) {
        rb->m_world = nullptr;
        rb->m_body = nullptr;
    }
    for (auto* c : m_colliders) {
        c->m_world = nullptr;
        c->m_shape = nullptr;
        c->m_own_body = nullptr;
        c->m_attached = nullptr;
    }
    // Members are destroyed in reverse order, so pending goes before the b2World; with the
    // listener off, nothing can be recorded into it during the teardown.
    m_impl->world.SetContactListener(nullptr);
}

// Finds the scene's world as a component on the root node and attaches one on first use, so a
// scene gets its world when something first asks for it. The root must exist.
PhysicsWorld& PhysicsWorld::of(Scene& scene) {
    Node* root = scene.root();
    if (auto* world = root->get_component<PhysicsWorld>())
        return *world;
    return *static_cast<PhysicsWorld*>(root->attach_component(std::make_unique<PhysicsWorld>(scene), true));
}

// Returns null only when there is no current scene; otherwise it may create the world through of.
PhysicsWorld* PhysicsWorld::current() {
    Scene* scene = Scene::current();
    return scene ? &of(*scene) : nullptr;
}

// With 100 units per metre, the default gravity of -981 becomes -9.81 m/s².
void PhysicsWorld::set_gravity(Vec2 g) { m_impl->world.SetGravity({g.x / m_def.units_per_metre, g.y / m_def.units_per_metre}); }

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = m_impl->world.GetGravity();
    return {g.x * m_def.units_per_metre, g.y * m_def.units_per_metre};
}

// The pointer returned stays owned by this world and is valid until destroy_body.
PhysicsBody* PhysicsWorld::create_body(const BodyDef& def) {
    const float s = m_def.units_per_metre;
    b2BodyDef bd;
    bd.type = to_b2(def.type);
    bd.position = {def.position.x / s, def.position.y / s};
    bd.angle = def.angle * kDegToRad;
    bd.linearVelocity = {def.velocity.x / s, def.velocity.y / s};
    bd.angularVelocity = def.angular_velocity * kDegToRad;
    bd.linearDamping = def.linear_damping;
    bd.angularDamping = def.angular_damping;
    bd.gravityScale = def.gravity_scale;
    bd.fixedRotation = def.fixed_rotation;
    bd.bullet = def.bullet;
    bd.enabled = def.enabled;
    auto body = std::unique_ptr<PhysicsBody>(new PhysicsBody());
    body->m_body = m_impl->world.CreateBody(&bd);
    body->m_scale = s;
    // Taken before the move below, which leaves body empty; it serves as both the map key and the
    // result.
    PhysicsBody* raw = body.get();
    m_impl->bodies[raw].body = std::move(body);
    return raw;
}

// An unknown or null pointer is ignored, as the map is searched before anything is dereferenced.
// Box2D destroys the fixtures along with the body and reports an end for each touching contact,
// which lands in pending. The shape wrappers are freed too, so the caller must clear any m_shape
// that pointed to one of them.
void PhysicsWorld::destroy_body(PhysicsBody* body) {
    auto it = m_impl->bodies.find(body);
    if (it == m_impl->bodies.end())
        return;
    // Box2D does not allow bodies to be destroyed while it is stepping.
    assert(!m_impl->world.IsLocked() && "PhysicsWorld::destroy_body: the world is stepping");
    m_impl->world.DestroyBody(b2(body->m_body));
    m_impl->bodies.erase(it);
}

PhysicsShape* PhysicsWorld::create_shape(PhysicsBody* body, const ShapeDef& def) {
    auto it = m_impl->bodies.find(body);
    if (it == m_impl->bodies.end())
        return nullptr;
    const float s = m_def.units_per_metre;
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef fd;
    if (def.kind == ShapeKind::Circle) {
        // The lower limits here and for the box keep a zero or negative size from giving Box2D a
        // degenerate shape. A box width of 0 is taken as 1 canvas unit, a half width of 0.005 m at
        // 100 units per metre.
        circle.m_radius = std::max(def.radius, 0.5f) / s;
        circle.m_p = {def.offset.x / s, def.offset.y / s};
        fd.shape = &circle;
    } else {
        float hw = std::max(def.size.x, 1.0f) * 0.5f / s, hh = std::max(def.size.y, 1.0f) * 0.5f / s;
        // SetAsBox takes half the width and height, hence the 0.5 above.
        box.SetAsBox(hw, hh, {def.offset.x / s, def.offset.y / s}, def.angle * kDegToRad);
        fd.shape = &box;
    }
    fd.density = def.density;
    // The values are copied into the fixture, so a later change to the shared material does not
    // arrive by itself; catch_up watches the material's version and pushes it.
    fd.friction = def.material ? def.material->friction : 0.4f;
    fd.restitution = def.material ? def.material->bounciness : 0.0f;
    fd.isSensor = def.sensor;
    fd.filter = to_b2(def.filter);
    // The collider's serial travels with the fixture and comes back in record. It is a number
    // rather than a pointer, so an event that arrives after its collider was destroyed is found
    // out by a failed lookup.
    fd.userData.pointer = static_cast<uintptr_t>(def.user);
    auto shape = std::unique_ptr<PhysicsShape>(new PhysicsShape());
    // CreateFixture clones the shape, so the local circle and box may go out of scope afterwards.
    shape->m_fixture = b2(body->m_body)->CreateFixture(&fd);
    shape->m_owner = body;
    PhysicsShape* raw = shape.get();
    it->second.shapes.push_back(std::move(shape));
    return raw;
}

// Null is ignored, but any other pointer must still be alive, because its m_owner is read before
// the lookup. After the erase the wrapper is gone and the caller's pointer has to be cleared.
void PhysicsWorld::destroy_shape(PhysicsShape* shape) {
    if (!shape)
        return;
    auto it = m_impl->bodies.find(shape->m_owner);
    if (it == m_impl->bodies.end())
        return;
    auto& shapes = it->second.shapes;
    auto s = std::find_if(shapes.begin(), shapes.end(), [&](auto& p) { return p.get() == shape; });
    if (s == shapes.end())
        return;
    b2(shape->m_owner->m_body)->DestroyFixture(fx(shape->m_fixture));
    shapes.erase(s);
}

std::size_t PhysicsWorld::body_count() const { return m_impl->bodies.size(); }

// --- components ---

void PhysicsWorld::add_body_component(RigidBody2D* body) {
    if (std::find(m_body_components.begin(), m_body_components.end(), body) == m_body_components.end())
        m_body_components.push_back(body);
    body->m_world = this;
}

// Clears the colliders' pointers to shapes that destroy_body is about to free, then unlinks the
// component. Marking the colliders dirty makes the next catch_up attach them to another body up
// the tree or turn them into scenery.
void PhysicsWorld::remove_body_component(RigidBody2D* body) {
    std::erase(m_body_components, body);
    if (body->m_body) {
        // Its colliders lose their shapes with the body; they look for a body again next step.
        for (auto* c : m_colliders)
            if (c->m_attached == body) {
                c->m_attached = nullptr;
                c->m_shape = nullptr;
                c->m_dirty = true;
            }
        destroy_body(body->m_body);
        body->m_body = nullptr;
    }
    body->m_world = nullptr;
}

void PhysicsWorld::add_collider(Collider2D* collider) {
    // A serial is given once and kept if the collider is added again. Zero means none yet.
    if (collider->m_serial == 0)
        collider->m_serial = next_serial();
    // emplace fails for a serial already present, so adding a collider twice does not list it
    // twice.
    if (m_impl->colliders.emplace(collider->m_serial, collider).second)
        m_colliders.push_back(collider);
    collider->m_world = this;
}

void PhysicsWorld::remove_collider(Collider2D* collider) {
    // The serial goes first. The ends that Box2D reports for the destroyed fixture then find no
    // collider in deliver_contacts, and neither side of those pairs gets an exit callback.
    m_impl->colliders.erase(collider->m_serial);
    std::erase(m_colliders, collider);
    // A scenery collider's shape hangs on its own static body and goes with it; a shape on a
    // RigidBody2D is removed alone and leaves that body in place.
    if (collider->m_own_body)
        destroy_body(collider->m_own_body);
    else if (collider->m_shape)
        destroy_shape(collider->m_shape);
    collider->m_own_body = nullptr;
    collider->m_shape = nullptr;
    collider->m_attached = nullptr;
    collider->m_world = nullptr;
}

Collider2D* PhysicsWorld::collider_by_serial(std::uint64_t serial) const {
    auto it = m_impl->colliders.find(serial);
    return it == m_impl->colliders.end() ? nullptr : it->second;
}

// --- stepping ---

int PhysicsWorld::advance(double dt) {
    // Time left over from earlier frames is carried along. With a step of 1/60 s, a frame of 0.04
    // s runs two steps and leaves about 0.0067 s for the next frame.
    if (dt > 0)
        m_accumulator += dt;
    int steps = 0;
    // The accumulator is compared with a hair of slack so that frames of exactly one step
    // (1/60 s added up in floating point) never skip a step and take two the next frame.
    const double step_length = m_def.step;
    while (m_accumulator + 1e-9 >= step_length && steps < m_def.max_steps_per_frame) {
        step();
        m_accumulator -= step_length;
        ++steps;
    }
    // A stall longer than the catch-up limit is dropped rather than simulated in a burst.
    if (m_accumulator >= step_length)
        m_accumulator = std::fmod(m_accumulator, step_length);
    // The slack above lets a step run up to 1e-9 s early, which can leave a tiny negative rest.
    if (m_accumulator < 0)
        m_accumulator = 0;
    return steps;
}

// The order matters. Nodes moved by code must reach the bodies before Box2D runs, or the step
// would use old positions and sync_nodes would overwrite the move. Contacts come last so that
// callbacks see nodes at their new positions; what they move or switch off is picked up by the
// next catch_up.
void PhysicsWorld::step() {
    using Clock = std::chrono::steady_clock;
    const auto t0 = m_profiling ? Clock::now() : Clock::time_point{};
    catch_up();
    const auto t1 = m_profiling ? Clock::now() : Clock::time_point{};
    m_impl->world.Step(m_def.step, m_def.velocity_iterations, m_def.position_iterations);
    const auto t2 = m_profiling ? Clock::now() : Clock::time_point{};
    ++m_steps;
    sync_nodes();
    deliver_contacts();
    // box2d_us covers the Box2D call alone; total_us also includes the catch-up, the node sync and
    // the contact callbacks.
    if (m_profiling) {
        m_times.box2d_us = std::chrono::duration<double, std::micro>(t2 - t1).count();
        m_times.total_us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
}

// Runs Box2D alone: no catch-up, no node sync and no contact delivery. Contacts that begin or end
// during this call are not recorded, even for a later step.
void PhysicsWorld::step_raw() {
    m_impl->world.SetContactListener(nullptr);
    m_impl->world.Step(m_def.step, m_def.velocity_iterations, m_def.position_iterations);
    m_impl->world.SetContactListener(m_impl.get());
    ++m_steps;
}

// Brings the simulation in line with the scene before a step: makes missing bodies, switches them
// on or off, moves those whose nodes were moved by code, then builds, refreshes or removes
// collider shapes. Box2D must not be stepping, as bodies and fixtures are created and destroyed
// here.
void PhysicsWorld::catch_up() {
    const Node* scene_root = m_scene.root();
    ParentCache cache;

    // Bodies first: colliders look for theirs.
    for (auto* rb : m_body_components) {
        Node* node = rb->node();
        const bool live = node && rb->enabled() && live_in(node, scene_root);
        if (!rb->m_body) {
            if (!live)
                continue;
            // A copy, so the component's own definition keeps its settings while position and
            // angle come from the node.
            BodyDef def = rb->m_def;
            def.position = world_position_of(node, cache);
            def.angle = world_rotation_of(node, cache);
            rb->m_body = create_body(def);
        } else if (live != rb->m_body->enabled()) {
            if (live) {
                // Back from the pool (or switched on again): at rest where its node is.
                rb->m_body->set_transform(world_position_of(node, cache), world_rotation_of(node, cache));
                // A kinematic body is driven by its set velocity and gets it back; the others
                // start from rest instead of carrying on with the speed they had when switched
                // off.
                rb->m_body->set_velocity(rb->m_def.type == BodyType::Kinematic ? rb->m_def.velocity : Vec2{});
                rb->m_body->set_angular_velocity(rb->m_def.type == BodyType::Kinematic ? rb->m_def.angular_velocity : 0);
                rb->m_body->set_enabled(true);
                rb->m_body->set_awake(true);
            } else {
                // The body is kept rather than destroyed, so its shapes can stay on it and it can
                // be switched on again cheaply.
                rb->m_body->set_enabled(false);
                continue;
            }
        } else if (!live) {
            continue;
        } else if (node->parent() != rb->m_synced_parent || differs(cache.local_position_of(node).xy(), rb->m_synced_local) ||
                   std::fabs(node->local_rotation() - rb->m_synced_rotation) > kMovedEpsilon) {
            // Code moved the node: the body goes with it.
            rb->m_body->set_transform(world_position_of(node, cache), world_rotation_of(node, cache));
            // A sleeping body would stay where it was put without falling, and sync_nodes passes
            // over it.
            rb->m_body->set_awake(true);
        } else {
            continue;
        }
        // Reached after the body was made, switched on or moved. These parent-relative values are
        // the reference for noticing the next move by code; scenery further down is compared in
        // world space instead.
        rb->m_synced_parent = node->parent();
        rb->m_synced_local = cache.local_position_of(node).xy();
        rb->m_synced_rotation = node->local_rotation();
    }

    for (auto* c : m_colliders) {
        Node* node = c->node();
        const bool live = node && c->enabled() && live_in(node, scene_root);
        if (!live) {
            // The own body takes its shape with it. m_shape ends up null either way, which is
            // enough to have the shape rebuilt once the collider is live again, even if it is not
            // dirty.
            if (c->m_own_body) {
                destroy_body(c->m_own_body);
                c->m_own_body = nullptr;
                c->m_shape = nullptr;
            } else if (c->m_shape) {
                destroy_shape(c->m_shape);
                c->m_shape = nullptr;
            }
            continue;
        }
        // An up-to-date shape is not rebuilt. Only a changed material version and, for scenery, a
        // moved node are passed on. A shape on a RigidBody2D needs no move here, since it travels
        // with that body.
        if (c->m_shape && !c->m_dirty) {
            if (c->m_material && c->m_material->version != c->m_material_version) {
                c->m_material_version = c->m_material->version;
                c->m_shape->set_friction(c->m_material->friction);
                c->m_shape->set_bounciness(c->m_material->bounciness);
            }
            if (c->m_own_body) {
                Vec2 p = world_position_of(node, cache);
                float r = world_rotation_of(node, cache);
                if (differs(p, c->m_synced_world) || std::fabs(r - c->m_synced_rotation) > kMovedEpsilon) {
                    c->m_own_body->set_transform(p, r);
                    c->m_synced_world = p;
                    c->m_synced_rotation = r;
                }
            }
            continue;
        }

        // (Re)build the shape on the nearest body, or on a static body of its own.
        if (c->m_own_body) {
            destroy_body(c->m_own_body);
            c->m_own_body = nullptr;
        } else if (c->m_shape) {
            destroy_shape(c->m_shape);
        }
        c->m_shape = nullptr;
        c->m_attached = nullptr;
        RigidBody2D* rb = node->get_component_in_parent<RigidBody2D>();
        // m_shape stays null, so this collider comes back here at every step until the body
        // exists.
        if (rb && !rb->m_body)
            continue; // its body is not made yet (inactive or switched off): wait for it
        ShapeDef def = c->shape_def();
        // shape_def supplies the geometry; these five fields are overwritten from the collider
        // whatever it put there.
        def.user = c->m_serial;
        def.sensor = c->m_trigger;
        def.density = c->m_density;
        def.filter = c->m_filter;
        def.material = c->m_material;
        const Vec2 scale = node->lossy_scale();
        const Vec2 abs_scale{std::fabs(scale.x), std::fabs(scale.y)};
        // A circle cannot be stretched, so it takes the larger factor: a scale of (2, 3) turns
        // radius 10 into 30 and a 20 by 20 box into 40 by 60. Absolute values are used because a
        // mirrored node has a negative scale, which must not give a negative size.
        def.radius *= std::max(abs_scale.x, abs_scale.y);
        def.size = {def.size.x * abs_scale.x, def.size.y * abs_scale.y};
        const Vec2 world_pos = world_position_of(node, cache);
        const float world_rot = world_rotation_of(node, cache);
        if (rb) {
            // Offset and angle in the body's frame.
            Vec2 p = node->local_to_world(def.offset);
            // Turns the world-space difference back by the body's angle. For a body at (100, 100)
            // turned by 90 degrees and a shape centre at (100, 110), d is (0, 10), cs is 0 and sn
            // is -1, which gives the offset (10, 0).
            Vec2 d = p - rb->m_body->position();
            float a = -rb->m_body->angle() * kDegToRad;
            float cs = std::cos(a), sn = std::sin(a);
            def.offset = {cs * d.x - sn * d.y, sn * d.x + cs * d.y};
            // Leaves only the turn relative to the body: a node at 120 degrees on a body at 90
            // adds 30.
            def.angle += world_rot - rb->m_body->angle();
            c->m_shape = create_shape(rb->m_body, def);
            c->m_attached = rb;
        } else {
            BodyDef bd;
            bd.type = BodyType::Static;
            bd.position = world_pos;
            bd.angle = world_rot;
            c->m_own_body = create_body(bd);
            // The static body carries position and rotation but no scale, so the offset is scaled
            // here. The sign is kept so that a mirrored node mirrors the offset: 5 at scale -2
            // becomes -10.
            def.offset = {def.offset.x * scale.x, def.offset.y * scale.y};
            c->m_shape = create_shape(c->m_own_body, def);
            c->m_synced_world = world_pos;
            c->m_synced_rotation = world_rot;
        }
        c->m_dirty = false;
        // The new fixture already has the material's current values, so noting the version avoids
        // a needless refresh in the next pass.
        c->m_material_version = c->m_material ? c->m_material->version : 0;
    }
}

// Writes the bodies' positions and angles back to their nodes after a step. Static, disabled and
// sleeping bodies are passed over, so a resting body costs next to nothing here.
void PhysicsWorld::sync_nodes() {
    ParentCache cache;
    for (auto* rb : m_body_components) {
        PhysicsBody* body = rb->m_body;
        if (!body || !body->enabled() || !body->awake() || rb->m_def.type == BodyType::Static)
            continue;
        Node* node = rb->node();
        const Node* parent = node->parent();
        // Box2D works in world space while a node stores its position relative to its parent,
        // hence the inverse matrix. The node's z is kept.
        Vec2 local = cache.inverse_of(parent).apply(body->position());
        node->set_local_position({local, cache.local_position_of(node).z});
        // With fixed rotation the simulation does not turn the body, so the node's own rotation is
        // left alone.
        if (!rb->m_def.fixed_rotation)
            node->set_local_rotation(body->angle() - cache.rotation_of(parent));
        rb->m_synced_parent = parent;
        // Read back from the node instead of reusing local, so that catch_up compares values
        // obtained in the same way and does not take this write for a move by code.
        rb->m_synced_local = cache.local_position_of(node).xy();
        rb->m_synced_rotation = node->local_rotation();
    }
}

namespace {

void call(Collider2D* self, Node& other, const ContactEvent& e, Component* target) {
    if (e.sensor) {
        if (e.kind == ContactKind::Begin)
            target->on_trigger_enter_2d(other);
        else
            target->on_trigger_exit_2d(other);
    } else {
        if (e.kind == ContactKind::Begin)
            target->on_collision_enter_2d(other);
        else
            target->on_collision_exit_2d(other);
    }
    (void)self;
}

} // namespace

void PhysicsWorld::deliver_contacts() {
    m_contacts.clear();
    // Takes the queued events and leaves pending empty. Events caused by callbacks below, such as
    // a destroyed body's ends, go into pending and wait for the next delivery without disturbing
    // the loop over m_contacts.
    m_contacts.swap(m_impl->pending);
    // Box2D reports in the order of its pair search; sorting by the colliders' serials (made in
    // creation order) keeps delivery the same in every run however Box2D's internals change.
    std::stable_sort(m_contacts.begin(), m_contacts.end(), [](const ContactEvent& a, const ContactEvent& b) {
        if (a.kind != b.kind)
            return a.kind == ContactKind::End; // ends first: a pair that ended and began again is touching
        return a.user_a != b.user_a ? a.user_a < b.user_a : a.user_b < b.user_b;
    });
    // std::unique drops only neighbours, so it relies on the sort above. Begin, end, begin for the
    // pair (3, 7) becomes one end followed by one begin.
    m_contacts.erase(std::unique(m_contacts.begin(), m_contacts.end(),
                                 [](const ContactEvent& a, const ContactEvent& b) {
                                     return a.kind == b.kind && a.user_a == b.user_a && a.user_b == b.user_b;
                                 }),
                     m_contacts.end());

    std::vector<Component*> targets;
    for (const ContactEvent& e : m_contacts) {
        for (int side = 0; side < 2; ++side) {
            // Looked up again for every side: the first side's callbacks may have destroyed either.
            Collider2D* self = collider_by_serial(side == 0 ? e.user_a : e.user_b);
            Collider2D* other = collider_by_serial(side == 0 ? e.user_b : e.user_a);
            if (!self || !other || !self->node() || !other->node())
                continue;
            // Components next to the collider hear of the contact, and so do those on the node of
            // its body when that is a different node. The second entry is cleared when both are
            // the same, or they would be called twice.
            Node* self_nodes[2] = {self->node(), self->m_attached ? self->m_attached->node() : nullptr};
            if (self_nodes[1] == self_nodes[0])
                self_nodes[1] = nullptr;
            const std::uint64_t self_serial = self->m_serial, other_serial = other->m_serial;
            for (Node* n : self_nodes) {
                if (!n)
                    continue;
                // The list is copied because a callback may add or remove components while it is
                // being walked. Components added during this event are not called for it.
                targets.clear();
                for (auto& comp : n->components())
                    targets.push_back(comp.get());
                for (Component* t : targets) {
                    // Stop as soon as a callback took either collider away.
                    Collider2D* s = collider_by_serial(self_serial);
                    Collider2D* o = collider_by_serial(other_serial);
                    if (!s || !o || !o->node())
                        break;
                    if (t->destroy_pending() || !t->is_active_and_enabled())
                        continue;
                    if (std::none_of(n->components().begin(), n->components().end(),
                                     [t](auto& p) { return p.get() == t; }))
                        continue;
                    guarded(t, [&] { call(s, *o->node(), e, t); });
                }
            }
        }
    }
}

// --- debug drawing ---

void PhysicsWorld::debug_draw(RenderDevice& device) const {
    const float s = m_def.units_per_metre;
    auto to_canvas = [&](const b2Vec2& p) { return world_to_canvas({p.x * s, p.y * s}); };
    for (const b2Body* body = m_impl->world.GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled())
            continue;
        Color colour = body->GetType() == b2_dynamicBody     ? Color{0.3f, 1.0f, 0.4f, 1}
                       : body->GetType() == b2_kinematicBody ? Color{0.4f, 0.6f, 1.0f, 1}
                                                             : Color{0.9f, 0.9f, 0.9f, 1};
        if (body->GetType() == b2_dynamicBody && !body->IsAwake())
            colour = {0.6f, 0.6f, 0.6f, 1};
        const b2Transform& xf = body->GetTransform();
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Color c = f->IsSensor() ? Color{1.0f, 0.9f, 0.2f, 1} : colour;
            const b2Shape* shape = f->GetShape();
            if (shape->GetType() == b2Shape::e_circle) {
                auto* circle = static_cast<const b2CircleShape*>(shape);
                b2Vec2 centre = b2Mul(xf, circle->m_p);
                Vec2 cc = to_canvas(centre);
                device.draw_circle(cc, circle->m_radius * s, c);
                // A spoke shows the rotation.
                b2Vec2 rim = centre + circle->m_radius * xf.q.GetXAxis();
                device.draw_line(cc, to_canvas(rim), c);
            } else if (shape->GetType() == b2Shape::e_polygon) {
                auto* poly = static_cast<const b2PolygonShape*>(shape);
                for (int i = 0; i < poly->m_count; ++i) {
                    b2Vec2 a = b2Mul(xf, poly->m_vertices[i]);
                    // The modulo closes the outline: with four corners, the last edge runs from
                    // corner 3 to corner 0.
                    b2Vec2 b = b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]);
                    device.draw_line(to_canvas(a), to_canvas(b), c);
                }
            }
        }
    }
}

} // namespace engine
