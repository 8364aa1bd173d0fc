/*
 * Checks tween definitions, turns them into tweens and steps them once a frame. A create() call
 * validates what it needs, builds the action and passes both to add(), which stores the tween and
 * returns a weak handle. A killed tween stays in the list, inactive, until step() sweeps it out
 * after its loop, so indexes stay valid while callbacks append or kill.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenActions.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine {

namespace {

template <typename Def>
bool has_node(const Def& def, const char* what) {
    if (def.node)
        return true;
    log_error("Tween: {} needs a node; nothing to animate", what);
    return false;
}

} // namespace

TweenManager::TweenManager(Scene& scene) : m_scene(scene) {
    m_hook = m_scene.add_hook(FramePhase::Late,
                              [this](float dt) { step(dt, Time::instance().unscaled_delta_time()); });
}

TweenManager::~TweenManager() {
    // The hook's function captures this, so it has to be gone before the manager is.
    m_scene.remove_hook(m_hook);
    // Handles may outlive the manager; they see their tweens gone.
    m_tweens.clear();
}

TweenManager& TweenManager::of(Scene& scene) {
    Node* root = scene.root();
    if (auto* manager = root->get_component<TweenManager>())
        return *manager;
    return *static_cast<TweenManager*>(root->attach_component(std::make_unique<TweenManager>(scene), true));
}

// Only the common TweenDef part reaches the Tween; what is particular to its kind travels in the
// action. The list holds the lasting shared pointer and the handle a weak one, so dropping a
// handle does not end its tween.
TweenHandle TweenManager::add(const TweenDef& def, std::unique_ptr<TweenAction> action) {
    auto tween = std::make_shared<Tween>(def, std::move(action), m_scene);
    m_tweens.push_back(tween);
    return TweenHandle(tween);
}

// A seed given by the caller comes back unchanged and leaves the sequence where it was, so such a
// shake does not alter the paths of later ones. For 0 the counter advances first: the first result
// is 0x5EED5EED + 0x9E3779B97F4A7C15 = 0x9E3779B9DE37DB02. Overflow wraps, as the type is
// unsigned.
std::uint64_t TweenManager::shake_seed(std::uint64_t asked) {
    if (asked != 0)
        return asked;
    m_next_seed += 0x9E3779B97F4A7C15ull;
    return m_next_seed;
}

TweenHandle TweenManager::create(const FadeDef& def) {
    if (!def.group || !def.group->node()) {
        log_error("Tween: a fade needs a canvas group on a node; nothing to animate");
        return {};
    }
    return add(def, make_action(def));
}

TweenHandle TweenManager::create(const MoveWorldDef& def) {
    return has_node(def, "a world move") ? add(def, make_action(def)) : TweenHandle{};
}

TweenHandle TweenManager::create(const MoveAnchoredDef& def) {
    return has_node(def, "an anchored move") ? add(def, make_action(def)) : TweenHandle{};
}

TweenHandle TweenManager::create(const ScaleDef& def) {
    return has_node(def, "a scale") ? add(def, make_action(def)) : TweenHandle{};
}

TweenHandle TweenManager::create(const RotateDef& def) {
    return has_node(def, "a rotation") ? add(def, make_action(def)) : TweenHandle{};
}

// The seed is drawn only after the node check has passed, so a rejected shake uses up none.
TweenHandle TweenManager::create(const ShakePositionDef& def) {
    return has_node(def, "a position shake") ? add(def, make_action(def, shake_seed(def.seed))) : TweenHandle{};
}

TweenHandle TweenManager::create(const ShakeRotationDef& def) {
    return has_node(def, "a rotation shake") ? add(def, make_action(def, shake_seed(def.seed))) : TweenHandle{};
}

TweenHandle TweenManager::create(const ValueDef& def) {
    if (!def.setter) {
        log_error("Tween: a value tween needs a setter; nothing to animate");
        return {};
    }
    return add(def, make_action(def));
}

std::size_t TweenManager::kill_all(bool complete) {
    // The size is read again on each turn, so tweens appended by a callback are visited too.
    std::size_t killed = 0;
    // By index and through copies: on_complete may create or kill tweens meanwhile.
    for (std::size_t i = 0; i < m_tweens.size(); ++i) {
        auto t = m_tweens[i];
        if (t->is_active()) {
            t->kill(complete);
            ++killed;
        }
    }
    return killed;
}

std::size_t TweenManager::kill_all_of(const Node* target, bool complete) {
    if (!target)
        return 0;
    // Read once, before any callback runs: completing a tween may destroy the target, and the loop
    // then compares ids without touching it.
    const auto id = target->id();
    std::size_t killed = 0;
    for (std::size_t i = 0; i < m_tweens.size(); ++i) {
        auto t = m_tweens[i];
        if (t->is_active() && t->target_id() == id) {
            t->kill(complete);
            ++killed;
        }
    }
    return killed;
}

std::size_t TweenManager::live_count() const {
    return static_cast<std::size_t>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& t) { return t->is_active(); }));
}

void TweenManager::step(float scaled_dt, float unscaled_dt) {
    // Tweens made during this pass (by an on_complete) are appended and held until next frame.
    for (std::size_t i = 0; i < m_tweens.size(); ++i) {
        auto t = m_tweens[i];
        t->step(scaled_dt, unscaled_dt);
    }
    std::erase_if(m_tweens, [](const auto& t) { return !t->is_active(); });
}

} // namespace engine
