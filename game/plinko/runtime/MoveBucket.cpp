/*
 * Moves Bucket a step each update and flips forward once a limit is reached.
 */
#include "plinko/runtime/MoveBucket.h"

#include "engine/core/Node.h"
#include "engine/resources/FieldReader.h"

namespace Plinko {

void MoveBucket::load_fields(engine::FieldReader& fields) {
    Speed = fields.get_float("Speed", Speed);
    Bucket = fields.get_node("Bucket");
}

// A width of 1000 gives limits of -372 and 372.
void MoveBucket::on_start() { offsetX = node()->rect_size().x * 0.5f - 128.0f; }

void MoveBucket::on_update(float dt) {
    if (!Bucket)
        return;
    float x = Bucket->local_position().x;
    if (forward <= 0) {
        x -= dt * Speed;
        if (x <= -offsetX)
            forward = 1;
    } else {
        x += dt * Speed;
        if (x >= offsetX)
            forward = -1;
    }
    // Height and depth are reset to 0 each time, so only x can be placed elsewhere.
    Bucket->set_local_position({x, 0, 0});
}

} // namespace Plinko
