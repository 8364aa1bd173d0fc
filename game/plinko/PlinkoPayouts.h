// What the board's pegs and buckets pay. Outside a batch a payout is made at once; while a batch
// is open (the board handles a frame's hits in one) the amounts are gathered and each kind is paid
// once when the batch closes: one store write and one counter update however many pieces paid.
// Fruits are the exception: each fruit payout counts in the player's record, so it is made at once.
#pragma once

namespace Plinko {

class PlinkoPayouts {
public:
    static void Gold(int value);
    static void Cash(int value);
    static void Diamond(int value);
    static void Fruits(int value);
    static void Balls(int value);

    // Batches nest; the outermost one pays when it closes.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    struct Amounts {
        int gold = 0, cash = 0, diamond = 0, fruits = 0, balls = 0;
    };

private:
    static void Pay(const Amounts& a);
};

} // namespace Plinko
