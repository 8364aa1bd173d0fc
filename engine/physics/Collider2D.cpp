/*
 * Reads a collider's settings from layout fields and ties its lifetime to the physics world:
 * creation registers it, destruction takes it out. Loading builds no shape; it marks the collider
 * dirty, and the world makes the shape before its next step.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

std::uint16_t read_bits(FieldReader& fields, std::string_view key, std::uint16_t fallback) {
    int v = fields.get_int(key, fallback);
    // Checked before the cast, which would wrap: 65536 would become 0 and silently match nothing.
    if (v < 0 || v > 0xFFFF) {
        fields.report(key, "must be a whole number from 0 to 65535 (a bit mask)");
        return fallback;
    }
    return static_cast<std::uint16_t>(v);
}

} // namespace

// m_world is null when the collider was not registered or the world was destroyed first, since the
// world's destructor clears it.
Collider2D::~Collider2D() {
    if (m_world)
        m_world->remove_collider(this);
}

void Collider2D::load_fields(FieldReader& fields) {
    m_offset = fields.get_vec2("offset", m_offset);
    m_trigger = fields.get_bool("is_trigger", m_trigger);
    m_density = fields.get_float("density", m_density);
    if (m_density < 0) {
        fields.report("density", "must not be negative");
        // Falls back to 1, not to the density held before.
        m_density = 1;
    }
    if (fields.has("material"))
        if (auto* material = fields.get_component<PhysicsMaterial>("material"))
            m_material = material->data();
    m_filter.category = read_bits(fields, "category", m_filter.category);
    m_filter.mask = read_bits(fields, "mask", m_filter.mask);
    int group = fields.get_int("group", m_filter.group);
    if (group < -32768 || group > 32767)
        fields.report("group", "must be a whole number from -32768 to 32767");
    else
        m_filter.group = static_cast<std::int16_t>(group);
    m_dirty = true;
}

void Collider2D::on_created() {
    if (auto* world = PhysicsWorld::current())
        world->add_collider(this);
}

} // namespace engine
