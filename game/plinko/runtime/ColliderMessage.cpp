/*
 * Each 2D callback passes its own switch to Forward, which stores the contact in static fields and
 * then calls the listeners without arguments. Those fields are shared by all instances, so a
 * listener should read them during its call, before another contact overwrites them.
 */
#include "plinko/runtime/ColliderMessage.h"

#include "engine/resources/FieldReader.h"

namespace Plinko {

void ColliderMessage::load_fields(engine::FieldReader& fields) {
    Enable = fields.get_bool("Enable", Enable);
    struct Flag {
        const char* key;
        bool* value;
    };
    // Pairs each layout key with its member, so one loop reads them all; the member's current
    // value is passed along as the default. A new switch needs an entry here.
    const Flag flags[] = {
        {"onCollisionEnter", &onCollisionEnter}, {"onCollisionEnter2D", &onCollisionEnter2D},
        {"onCollisionExit", &onCollisionExit},   {"onCollisionExit2D", &onCollisionExit2D},
        {"onCollisionStay", &onCollisionStay},   {"onCollisionStay2D", &onCollisionStay2D},
        {"onTriggerEnter", &onTriggerEnter},     {"onTriggerEnter2D", &onTriggerEnter2D},
        {"onTriggerExit", &onTriggerExit},       {"onTriggerExit2D", &onTriggerExit2D},
        {"onTriggerStay", &onTriggerStay},       {"onTriggerStay2D", &onTriggerStay2D},
    };
    for (const auto& f : flags)
        *f.value = fields.get_bool(f.key, *f.value);
}

void ColliderMessage::Forward(bool flag, MessageType type, engine::Node& other, bool trigger) {
    if (!Enable || !flag)
        return;
    // Stored before the listeners run, as they get no arguments. Only one of the two node fields
    // is updated, so messageType tells which one belongs to this contact.
    messageType = type;
    (trigger ? TriggerCollider2D : TriggerCollision2D) = &other;
    auto listeners = OnTrigger; // a listener may add or remove listeners
    for (auto& listener : listeners)
        if (listener)
            listener();
}

void ColliderMessage::on_collision_enter_2d(engine::Node& other) {
    Forward(onCollisionEnter2D, MessageType::CollisionEnter2D, other, false);
}
void ColliderMessage::on_collision_exit_2d(engine::Node& other) {
    Forward(onCollisionExit2D, MessageType::CollisionExit2D, other, false);
}
void ColliderMessage::on_trigger_enter_2d(engine::Node& other) {
    Forward(onTriggerEnter2D, MessageType::TriggerEnter2D, other, true);
}
void ColliderMessage::on_trigger_exit_2d(engine::Node& other) {
    Forward(onTriggerExit2D, MessageType::TriggerExit2D, other, true);
}

} // namespace Plinko
