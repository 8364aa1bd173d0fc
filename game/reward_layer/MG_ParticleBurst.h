// A small burst of coins and sparkles that scatter outwards, fall a little and fade out, played on
// a currency gain. Playing a burst also plays the bursts on its child nodes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>

namespace engine {
class Node;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve {

class MG_ParticleBurst : public engine::Component {
public:
    const engine::Sprite* sp_coin = nullptr;    // none: small gold discs
    const engine::Sprite* sp_sparkle = nullptr; // none: no sparkles
    int count = 6;         // coins; half as many sparkles fly with them
    float lifetime = 0.6f; // seconds of real time
    float speed = 500;     // canvas units per second, the fastest piece

    void load_fields(engine::FieldReader& fields) override;

    virtual void Play();
    int PlayCount() const { return m_playCount; }

private:
    void PlaySelf();
    struct Piece {
        float dx, dy;     // starting velocity, canvas units per second
        float spin;       // degrees per second
        float lifetime;   // seconds
    };
    [[nodiscard]] engine::Routine Fly(engine::Node* piece, Piece motion);
    float Scatter(float lo, float hi);

    int m_playCount = 0;
    // The burst's own scatter: it must not draw from the game's random source, whose draws decide
    // rewards and must stay the same whether or not an effect plays.
    std::uint32_t m_scatter = 0x9E3779B9u;
};

} // namespace VevozuVuzeve
