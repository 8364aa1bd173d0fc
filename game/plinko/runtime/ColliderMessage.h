// Republishes the contacts of its object as one event (OnTrigger), for the kinds switched on in
// the layout. The last forwarded contact is kept in the static fields. 3D contacts never happen in
// this game; their switches exist for layouts that name them.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace Plinko {

class ColliderMessage : public engine::Component {
public:
    enum class MessageType {
        None = 0, CollisionEnter = 1, CollisionEnter2D = 2, CollisionExit = 3, CollisionExit2D = 4,
        CollisionStay = 5, CollisionStay2D = 6, TriggerEnter = 7, TriggerEnter2D = 8, TriggerExit = 9,
        TriggerExit2D = 10, TriggerStay = 11, TriggerStay2D = 12,
    };

    bool Enable = true;
    std::vector<std::function<void()>> OnTrigger;
    bool onCollisionEnter = false, onCollisionEnter2D = false, onCollisionExit = false, onCollisionExit2D = false,
         onCollisionStay = false, onCollisionStay2D = false, onTriggerEnter = false, onTriggerEnter2D = false,
         onTriggerExit = false, onTriggerExit2D = false, onTriggerStay = false, onTriggerStay2D = false;

    static inline MessageType messageType = MessageType::None;
    // The other object of the last forwarded 2D collision / trigger contact.
    static inline engine::Node* TriggerCollision2D = nullptr;
    static inline engine::Node* TriggerCollider2D = nullptr;

    void load_fields(engine::FieldReader& fields) override;
    void on_collision_enter_2d(engine::Node& other) override;
    void on_collision_exit_2d(engine::Node& other) override;
    void on_trigger_enter_2d(engine::Node& other) override;
    void on_trigger_exit_2d(engine::Node& other) override;

private:
    void Forward(bool flag, MessageType type, engine::Node& other, bool trigger);
};

} // namespace Plinko
