// The dice board's rules without the screen: dealing a board and choosing where a roll lands.
// The panel calls these with the stored state; tests call them with a fixed seed.
#pragma once

#include "reward_layer/MG_GameConfig/MG_ConfigRecords.h"
#include "reward_layer/MG_GameConfig/MG_Dice_BrickType.h"

#include <map>
#include <optional>
#include <vector>

namespace VevozuVuzeve::UI {

class MG_DiceBoardRules {
public:
    using BrickType = GameConfig::MG_Dice_BrickType;
    using BrickConfigs = std::map<BrickType, GameConfig::MG_Dice_BrickConfig>;

    static constexpr int BrickCount = 26;
    static constexpr int LastBrick = BrickCount - 1;
    static constexpr int KindCount = 6;

    // A stored board the panel can use: 26 kinds, each a member of MG_Dice_BrickType.
    static bool IsUsableBoard(const std::vector<int>& board);

    // A new board: the counts of Gold, Cash, Slots, Scratch and Amazon (Amazon only in B mode) drawn
    // from their records, placed on random free bricks 1..25; the rest (brick 0 always) Empty.
    // Bricks run out when the counts exceed 25: the dealing stops there with an error.
    static std::vector<int> DealBoard(const BrickConfigs& configs, bool packB);

    struct Landing {
        int step = 0;                    // bricks to move; 0 when no candidate has a weight
        BrickType kind = BrickType::Empty; // the landing brick's kind; Empty for the lap end
    };
    // The weighted landing choice from brick `current`: the kinds on the next five bricks (never
    // brick 25) are candidates, plus the lap end from brick 20 on; Cash only while `cash` is below
    // its cap and Amazon only while `tokens` are below theirs. Each candidate kind is chosen with
    // its weight over the candidates' total, then one of its bricks uniformly.
    static Landing ChooseLanding(const std::vector<int>& board, int current, const BrickConfigs& configs, int cash,
                                 int tokens);
};

} // namespace VevozuVuzeve::UI
