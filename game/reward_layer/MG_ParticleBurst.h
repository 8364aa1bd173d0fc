// A small burst of coin icons that fly outwards and fade, played on a currency gain. Playing a
// burst also plays the bursts on its child nodes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Node;
struct Sprite;
} // namespace engine

namespace VevozuVuzeve {

class MG_ParticleBurst : public engine::Component {
public:
    const engine::Sprite* sp_coin = nullptr; // none: plain yellow squares
    int count = 6;
    float lifetime = 0.6f; // seconds of real time
    float speed = 500;     // canvas units per second

    void load_fields(engine::FieldReader& fields) override;

    virtual void Play();
    int PlayCount() const { return m_playCount; }

private:
    void PlaySelf();
    [[nodiscard]] engine::Routine Fly(engine::Node* coin, float dx, float dy);

    int m_playCount = 0;
};

} // namespace VevozuVuzeve
