// The rules of this game that must hold after anything a player or a phone does, for the monkey
// (engine/runner/Monkey.h): balances inside their clamps, one pop-up queue worker, no pop-up twice
// on the stack, stored texts the game can read back, and pop-up buttons that answer a tap.
#pragma once

#include "engine/core/Routine.h"
#include "engine/runner/MonkeyInvariants.h"

#include <optional>
#include <span>
#include <string>

namespace engine {
class KeyValueStore;
}

namespace game {

class GameInvariants : public engine::MonkeyInvariants {
public:
    // An integer of the player state and the range it must stay in.
    struct BalanceRule {
        const char* key;
        int min;
        int max;
    };
    static std::span<const BalanceRule> balance_rules();

    // The checks of the store alone (balances, the stored texts); none when all hold. Absent keys
    // read as their defaults, which are in range.
    static std::optional<std::string> check_store(const engine::KeyValueStore& store);

    void on_boot(engine::Scene& scene) override;
    std::optional<std::string> check(engine::Scene& scene) override;
    bool must_answer(const engine::Node& control) const override;
    bool waiting_on_video(engine::Scene& scene) const override;

private:
    std::optional<std::string> check_pop_queue();

    // The queue worker seen at the last check: a different one while it still runs means two.
    engine::RoutineHandle m_worker;
};

} // namespace game
