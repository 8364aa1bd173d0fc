// Sweeps an object (a bucket) left and right across its own rectangle, Speed units per second of
// game time, turning 128 units before each edge.
#pragma once

#include "engine/core/Component.h"

namespace Plinko {

class MoveBucket : public engine::Component {
public:
    float Speed = 1;
    engine::Node* Bucket = nullptr;
    int forward = 1; // 1: moving right, otherwise left
    float offsetX = 0;

    void load_fields(engine::FieldReader& fields) override;
    void on_start() override;
    void on_update(float dt) override;
};

} // namespace Plinko
