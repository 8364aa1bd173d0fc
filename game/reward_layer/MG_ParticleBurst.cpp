#include "reward_layer/MG_ParticleBurst.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Image.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace VevozuVuzeve {

void MG_ParticleBurst::load_fields(engine::FieldReader& fields) {
    READ_FIELD(fields, sp_coin);
    READ_FIELD(fields, count);
    READ_FIELD(fields, lifetime);
    READ_FIELD(fields, speed);
}

void MG_ParticleBurst::Play() {
    std::vector<MG_ParticleBurst*> bursts;
    node()->get_components_in_children(bursts);
    for (MG_ParticleBurst* burst : bursts)
        burst->PlaySelf();
}

void MG_ParticleBurst::PlaySelf() {
    ++m_playCount;
    // An effect on a hidden object does not play, as with any particle system.
    if (!is_active_and_enabled())
        return;
    // Fixed, evenly spread directions: the burst must not draw from the game's random source.
    for (int i = 0; i < count; ++i) {
        const float angle =
            2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        engine::Node* coin = node()->create_child("coin");
        coin->set_size_delta({48, 48});
        auto* image = coin->add_component<engine::Image>();
        image->set_sprite(sp_coin);
        if (!sp_coin)
            image->set_color({1.0f, 0.82f, 0.2f, 1.0f});
        start_routine(Fly(coin, std::cos(angle) * speed, std::sin(angle) * speed));
    }
}

engine::Routine MG_ParticleBurst::Fly(engine::Node* coin, float dx, float dy) {
    auto* image = coin->get_component<engine::Image>();
    float age = 0;
    while (age < lifetime) {
        co_await engine::next_frame();
        const float dt = engine::time().unscaled_delta_time();
        age += dt;
        const engine::Vec3 p = coin->local_position();
        coin->set_local_position({p.x + dx * dt, p.y + dy * dt, p.z});
        if (image)
            image->set_alpha(std::max(0.0f, 1 - age / lifetime));
    }
    coin->destroy();
}

} // namespace VevozuVuzeve
