/*
 * Keeps a body's settings in m_def and passes changes on to the live body once m_body is set.
 * Before that, setters only write m_def and the velocity getters answer from it, so callers need
 * not know whether the body exists yet. Loading fills m_def, and on_created hands the component to
 * the current world.
 */
#include "engine/physics/RigidBody2D.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/FieldReader.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

// On failure out is left as it was, so load_fields keeps the earlier body type after reporting a
// bad name.
bool parse_body_type(std::string_view text, BodyType& out) {
    std::string lower(text);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII text.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (lower == "dynamic")
        out = BodyType::Dynamic;
    else if (lower == "kinematic")
        out = BodyType::Kinematic;
    else if (lower == "static")
        out = BodyType::Static;
    else
        return false;
    return true;
}

RigidBody2D::~RigidBody2D() {
    // m_world starts as null, so a component that no world has taken in is destroyed without a
    // call.
    if (m_world)
        m_world->remove_body_component(this);
}

void RigidBody2D::load_fields(FieldReader& fields) {
    if (fields.has("body_type")) {
        std::string text = fields.get_string("body_type", "Dynamic");
        if (!parse_body_type(text, m_def.type))
            fields.report("body_type", "'" + text + "' is not Dynamic, Kinematic or Static");
    }
    // The current value is passed as the default, so settings given to the constructor serve as
    // defaults for the layout.
    m_def.gravity_scale = fields.get_float("gravity_scale", m_def.gravity_scale);
    m_def.linear_damping = fields.get_float("linear_damping", m_def.linear_damping);
    m_def.angular_damping = fields.get_float("angular_damping", m_def.angular_damping);
    m_def.fixed_rotation = fields.get_bool("fixed_rotation", m_def.fixed_rotation);
    m_def.bullet = fields.get_bool("bullet", m_def.bullet);
    m_def.velocity = fields.get_vec2("velocity", m_def.velocity);
    m_def.angular_velocity = fields.get_float("angular_velocity", m_def.angular_velocity);
}

void RigidBody2D::on_created() {
    if (auto* world = PhysicsWorld::current())
        world->add_body_component(this);
}

void RigidBody2D::set_body_type(BodyType type) {
    m_def.type = type;
    if (m_body)
        m_body->set_type(type);
}

Vec2 RigidBody2D::velocity() const { return m_body ? m_body->velocity() : m_def.velocity; }

void RigidBody2D::set_velocity(Vec2 v) {
    if (m_def.type == BodyType::Kinematic)
        m_def.velocity = v; // a kinematic body keeps its speed through a trip to the pool
    // With a live body that is not kinematic, m_def.velocity keeps its earlier value and only the
    // body changes.
    if (m_body)
        m_body->set_velocity(v);
    else
        m_def.velocity = v;
}

float RigidBody2D::angular_velocity() const { return m_body ? m_body->angular_velocity() : m_def.angular_velocity; }

void RigidBody2D::set_angular_velocity(float d) {
    if (m_def.type == BodyType::Kinematic)
        m_def.angular_velocity = d;
    if (m_body)
        m_body->set_angular_velocity(d);
    else
        m_def.angular_velocity = d;
}

void RigidBody2D::set_gravity_scale(float scale) {
    m_def.gravity_scale = scale;
    if (m_body)
        m_body->set_gravity_scale(scale);
}

void RigidBody2D::apply_impulse(Vec2 impulse) {
    // An impulse for a missing or disabled body is dropped, not stored for later, unlike a
    // velocity set before the body exists.
    if (m_body && m_body->enabled())
        m_body->apply_impulse(impulse);
}

bool RigidBody2D::simulated() const { return m_body && m_body->enabled(); }

} // namespace engine
