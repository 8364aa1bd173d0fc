/*
 * Deals boards and picks landings from the arguments and the random source alone, keeping no state
 * between calls. A board is a list of brick kinds stored as ints, which later serve as array
 * indexes. DealBoard draws the counts and scatters them over the free bricks; ChooseLanding lays
 * the weights of the reachable kinds end to end, draws one number into that range and then picks a
 * brick of the kind it hits. A kind without a config record is dealt no bricks and weighs nothing.
 */
#include "reward_layer/MG_UI_Panel/MG_DiceBoardRules.h"
#include "framework/Random.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <array>

namespace VevozuVuzeve::UI {

using GameConfig::MG_Dice_BrickConfig;

namespace {

// Returns null for a kind without a record, which callers must check. The pointer leads into the
// caller's map and is good only while that entry exists.
const MG_Dice_BrickConfig* Find(const MG_DiceBoardRules::BrickConfigs& configs, MG_DiceBoardRules::BrickType kind) {
    auto found = configs.find(kind);
    return found != configs.end() ? &found->second : nullptr;
}

int Index(MG_DiceBoardRules::BrickType kind) { return static_cast<int>(kind); }

} // namespace

bool MG_DiceBoardRules::IsUsableBoard(const std::vector<int>& board) {
    if (board.size() != static_cast<std::size_t>(BrickCount))
        return false;
    // Kinds index fixed-size tables, so one value outside 0..5 makes the whole board unusable.
    for (int kind : board)
        if (kind < 0 || kind >= KindCount)
            return false;
    return true;
}

std::vector<int> MG_DiceBoardRules::DealBoard(const BrickConfigs& configs, bool packB) {
    // Starting from all Empty means an early return below still hands back a full-length board.
    std::vector<int> board(BrickCount, Index(BrickType::Empty));
    std::vector<int> free;
    free.reserve(BrickCount);
    for (int i = 0; i < BrickCount; ++i)
        free.push_back(i);

    // The order also decides who goes short when the bricks run out: the later kinds lose theirs
    // first, Amazon before the others.
    constexpr std::array<BrickType, 5> order{BrickType::Gold, BrickType::Cash, BrickType::Slots, BrickType::Scratch,
                                             BrickType::Amazon};
    // Every count is drawn before any brick is placed.
    std::array<int, 5> counts{};
    for (std::size_t k = 0; k < order.size(); ++k) {
        const MG_Dice_BrickConfig* config = Find(configs, order[k]);
        counts[k] = config ? Random::RandInt(config->minRandomNum, config->maxRandomNum) : 0;
    }
    // Index 4 is Amazon in the order above. Its count is dropped only after the draw, so both
    // modes use the same random draws up to this point.
    if (!packB)
        counts[4] = 0;

    for (std::size_t k = 0; k < order.size(); ++k) {
        for (int n = 0; n < counts[k]; ++n) {
            // Position 0 of the list (brick 0, the start) is never picked, so it needs a second
            // entry to pick from.
            if (free.size() < 2) {
                engine::log_error("Random MG_DiceBrickReward Error : no free brick left for {} ({} of {}); the "
                                  "configured counts exceed the board.",
                                  GameConfig::ToName(order[k]), n, counts[k]);
                return board;
            }
            // The upper bound has to be exclusive, as free.size() is one past the last index. The
            // result is a position in the list, not a brick number: once brick 3 is erased,
            // position 3 holds brick 4, so no brick is dealt twice.
            const int at = Random::RandInt(1, static_cast<int>(free.size()));
            board[static_cast<std::size_t>(free[static_cast<std::size_t>(at)])] = Index(order[k]);
            free.erase(free.begin() + at);
        }
    }
    return board;
}

MG_DiceBoardRules::Landing MG_DiceBoardRules::ChooseLanding(const std::vector<int>& board, int current,
                                                            const BrickConfigs& configs, int cash, int tokens) {
    struct Candidates {
        std::vector<int> entries;
        bool hasInterval = false;
        int start = 0;
        int end = 0;
    };
    std::array<Candidates, KindCount> kinds;
    int total = 0;
    auto weight = [&](BrickType kind) {
        const MG_Dice_BrickConfig* config = Find(configs, kind);
        return config ? config->weight : 0;
    };
    // Only the first brick of a kind adds its weight; further ones just join the entries. With
    // Gold weighing 30 on bricks 3 and 5 and Slots 20 on brick 4, Gold gets 0..29, Slots 30..49
    // and the total is 50, so two Gold bricks make Gold no likelier.
    auto add = [&](BrickType kind, int entry) {
        Candidates& c = kinds[static_cast<std::size_t>(kind)];
        c.entries.push_back(entry);
        if (!c.hasInterval) {
            c.hasInterval = true;
            c.start = total;
            c.end = total + weight(kind);
            total = c.end;
        }
    };

    // The stop is exclusive: from brick 3 it is 9 and bricks 4 to 8 are looked at. From brick 22
    // it is cut to 25, leaving 23 and 24 beside the lap end.
    int stop = current + 6;
    if (current + 6 > LastBrick) {
        // Entry 0 can stand for the lap end because the loop below starts at current + 1. It
        // shares the Empty weight with any Empty bricks in reach.
        add(BrickType::Empty, 0); // the lap end
        stop = LastBrick;
    }
    for (int i = current + 1; i < stop && i < static_cast<int>(board.size()); ++i) {
        const int value = board[static_cast<std::size_t>(i)];
        if (value < 0 || value >= KindCount)
            continue; // the panel deals a new board before it gets here
        const auto kind = static_cast<BrickType>(value);
        if (kind == BrickType::Cash) {
            const MG_Dice_BrickConfig* config = Find(configs, kind);
            if (!config || cash >= config->maxCanGetValue)
                continue;
        } else if (kind == BrickType::Amazon) {
            const MG_Dice_BrickConfig* config = Find(configs, kind);
            if (!config || tokens >= config->maxCanGetValue)
                continue;
        }
        add(kind, i);
    }

    const int r = total > 0 ? Random::RandInt(0, total) : 0;
    constexpr std::array<BrickType, KindCount> testOrder{BrickType::Empty,   BrickType::Gold,  BrickType::Cash,
                                                         BrickType::Slots,   BrickType::Scratch, BrickType::Amazon};
    // The intervals do not overlap, so the test order does not change the result. A kind of weight
    // 0 has an interval with equal ends and cannot be hit.
    for (BrickType kind : testOrder) {
        const Candidates& c = kinds[static_cast<std::size_t>(kind)];
        if (total <= 0 || !c.hasInterval || r < c.start || r >= c.end)
            continue;
        const int entry = Random::Pick(c.entries);
        // From brick 22, entry 24 gives 2 steps and the lap end gives 26 - 22 = 4.
        return {entry == 0 ? BrickCount - current : entry - current, kind};
    }
    engine::log_error("Random MG_DiceStep Error : step is zero.");
    return {0, BrickType::Empty};
}

} // namespace VevozuVuzeve::UI
