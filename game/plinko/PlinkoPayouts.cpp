/*
 * Both routes, immediate and gathered, end in Pay, which hands balls to the view and the other
 * kinds to the manager. The sums and the depth counter are shared by the whole program and have no
 * lock, so payouts and batches must stay on one thread.
 */
#include "plinko/PlinkoPayouts.h"

#include "plinko/views/PlinkoView.h"
#include "reward_layer/MG_Manager.h"

namespace Plinko {

namespace {
PlinkoPayouts::Amounts s_pending; // gathered by the open batch
int s_depth = 0;                  // batches open
} // namespace

// Zero amounts are skipped. With no manager its four kinds are dropped, not kept for later.
void PlinkoPayouts::Pay(const Amounts& p) {
    if (auto* manager = VevozuVuzeve::MG_Manager::Instance) {
        if (p.gold)
            manager->Add_Save_Gold_Plinko(p.gold);
        if (p.cash)
            manager->Add_Save_Cash_Plinko(p.cash);
        if (p.diamond)
            manager->Add_Save_Diamond_Plinko(p.diamond);
        if (p.fruits)
            manager->Add_Save_Fruits_Plinko(p.fruits);
    }
    if (p.balls && PlinkoView::Instance)
        PlinkoView::Instance->AddBalls(p.balls);
}

void PlinkoPayouts::Gold(int value) {
    if (s_depth > 0)
        s_pending.gold += value;
    else
        Pay({.gold = value});
}

void PlinkoPayouts::Cash(int value) {
    if (s_depth > 0)
        s_pending.cash += value;
    else
        Pay({.cash = value});
}

void PlinkoPayouts::Diamond(int value) {
    if (s_depth > 0)
        s_pending.diamond += value;
    else
        Pay({.diamond = value});
}

void PlinkoPayouts::Fruits(int value) {
    // Every fruit payout counts as one in the player's record of them: never gathered.
    Pay({.fruits = value});
}

void PlinkoPayouts::Balls(int value) {
    if (s_depth > 0)
        s_pending.balls += value;
    else
        Pay({.balls = value});
}

PlinkoPayouts::Batch::Batch() { ++s_depth; }

PlinkoPayouts::Batch::~Batch() {
    // With two nested batches the inner one takes the depth from 2 to 1 and returns; the outer one
    // reaches 0 and pays.
    if (--s_depth > 0)
        return;
    const Amounts due = s_pending;
    // Cleared before Pay, so a batch opened and closed during the payment cannot pay these sums
    // again.
    s_pending = {};
    Pay(due);
}

} // namespace Plinko
