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
    READ_FIELD(fields, sp_sparkle);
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

float MG_ParticleBurst::Scatter(float lo, float hi) {
    // xorshift32: small, fast and the same on every platform.
    m_scatter ^= m_scatter << 13;
    m_scatter ^= m_scatter >> 17;
    m_scatter ^= m_scatter << 5;
    return lo + (hi - lo) * static_cast<float>(m_scatter >> 8) / static_cast<float>(1u << 24);
}

void MG_ParticleBurst::PlaySelf() {
    ++m_playCount;
    // An effect on a hidden object does not play, as with any particle system.
    if (!is_active_and_enabled())
        return;
    const int sparkles = sp_sparkle ? (count + 1) / 2 : 0;
    for (int i = 0; i < count + sparkles; ++i) {
        const bool coin = i < count;
        // Directions spread round the circle with a jitter, so that no two bursts look alike
        // and the pieces never line up in a ring; mostly upwards, as a burst out of a win.
        const float base = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) /
                           static_cast<float>(count + sparkles);
        const float angle = base + Scatter(-0.45f, 0.45f);
        const float v = speed * Scatter(coin ? 0.55f : 0.35f, 1.0f);
        engine::Node* piece = node()->create_child(coin ? "coin" : "sparkle");
        const float size = coin ? Scatter(40, 60) : Scatter(44, 72);
        piece->set_size_delta({size, size});
        piece->set_local_rotation(Scatter(-30, 30));
        auto* image = piece->add_component<engine::Image>();
        image->set_raycast_target(false);
        if (coin) {
            image->set_sprite(sp_coin);
            if (!sp_coin)
                image->set_color({1.0f, 0.84f, 0.29f, 1.0f});
        } else {
            image->set_sprite(sp_sparkle);
        }
        Piece motion{std::cos(angle) * v, std::sin(angle) * v + speed * 0.25f,
                     coin ? Scatter(-240, 240) : Scatter(-90, 90),
                     lifetime * Scatter(coin ? 0.8f : 0.6f, 1.0f)};
        start_routine(Fly(piece, motion));
    }
}

engine::Routine MG_ParticleBurst::Fly(engine::Node* piece, Piece motion) {
    auto* image = piece->get_component<engine::Image>();
    const float gravity = speed * 1.6f;
    float age = 0;
    while (age < motion.lifetime) {
        co_await engine::next_frame();
        const float dt = engine::time().unscaled_delta_time();
        age += dt;
        motion.dy -= gravity * dt;
        const engine::Vec3 p = piece->local_position();
        piece->set_local_position({p.x + motion.dx * dt, p.y + motion.dy * dt, p.z});
        piece->set_local_rotation(piece->local_rotation() + motion.spin * dt);
        // Fade out over the second half of the flight: only the alpha changes, never the colour.
        const float t = age / motion.lifetime;
        if (image)
            image->set_alpha(t < 0.5f ? 1.0f : std::max(0.0f, 2.0f * (1.0f - t)));
    }
    piece->destroy();
}

} // namespace VevozuVuzeve
