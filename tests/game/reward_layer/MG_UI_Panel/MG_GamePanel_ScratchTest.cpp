// Scratch cards over the real layout and the shipped configuration: strokes through the event
// system, which fields a stroke passes, the finish with its interstitials, the hour lock and its
// video, the out-of-tickets video, stored cards, and cards that carry no prize.
#include "reward_layer/MG_UI_Panel/MG_GamePanel_Scratch.h"

#include "support/GamePanelFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "reward_layer/MG_SaveManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using VevozuVuzeve::Save::MG_SaveManager;
using VevozuVuzeve::UI::MG_GamePanel_Scratch;
using VevozuVuzeve::UI::MG_GamePanelType;
using engine::Vec2;

// Runs the panel with advertisements that stay pending until a test calls Reward, so the state
// between the request and its reward can be checked. Tests write the saved tickets, counters and
// cards first and call Enter afterwards, since the panel builds its card and its lock from them on
// entry.
class ScratchTest : public GamePanelFixture<shell_test::DeferredAds> {
protected:
    // Set in the constructor, which the framework runs before SetUp, so the choice is in place
    // when the shell boots.
    ScratchTest() { inject_taps = true; }

    void after_boot() override {
        UseTraceMenu();
        // Drops the messages of the boot, so a later log check can match only what the test itself
        // caused.
        log.clear();
    }

    MG_GamePanel_Scratch* Enter() { return EnterGame<MG_GamePanel_Scratch>(MG_GamePanelType::ScratchPanel); }

    // A finger pressed at the first point, moved through the others and lifted at the last.
    void Stroke(const std::vector<Vec2>& points) {
        // A frame follows each event, so the panel handles press, moves and lift one at a time. A
        // single point makes a plain touch, pressed and lifted in the same place. The list must
        // not be empty, because its first and last points are read without a check.
        events->inject(engine::PointerPhase::Down, points.front());
        frames(1);
        for (std::size_t i = 1; i < points.size(); ++i) {
            events->inject(engine::PointerPhase::Move, points[i]);
            frames(1);
        }
        events->inject(engine::PointerPhase::Up, points.back());
        frames(1);
    }
    // Every field centre, row by row, back and forth.
    void ZigZag(MG_GamePanel_Scratch* p) {
        // Fields 1 and 4 are passed on the way between the named points. The order is 0, 1, 2, 5,
        // 4, 3, 6, so the seventh field, which finishes a card, comes before the stroke ends at 8.
        Stroke({p->FieldCenter(0), p->FieldCenter(2), p->FieldCenter(5), p->FieldCenter(3), p->FieldCenter(6),
                p->FieldCenter(8)});
    }
    // No lock in the way of the next cards: the last lock is long over.
    void LockLongOver() {
        // Both values are needed. The index equal to the play count says that the lock for this
        // count has already begun, so no new one starts. The date two hours back puts that lock
        // past its one hour.
        MG_SaveManager::set_ScratchLockPlayTimesIndex(MG_SaveManager::ScratchTotalPlayTimes());
        MG_SaveManager::set_ScratchLockDate(engine::local_clock().now().add_seconds(-7200));
    }
};

TEST(ScratchDistance, PointToStrokeIsMeasuredDirectly) {
    struct Case {
        const char* name;
        Vec2 p, a, b;
        float expected;
    };
    // Beyond an end the distance goes to that end: (130, 40) lies 30 and 40 from (100, 0), which
    // gives 50. A stroke of one point has no length to divide by and gives the plain distance,
    // again 50. On the diagonal the nearest point is (50, 50), which gives 50 times the root of 2.
    const Case cases[] = {
        {"level stroke, above its middle", {50, 30}, {0, 0}, {100, 0}, 30},
        {"level stroke, past its end", {130, 40}, {0, 0}, {100, 0}, 50},
        {"upright stroke, beside it", {-20, 50}, {0, 0}, {0, 100}, 20},
        {"upright stroke, below its start", {0, -30}, {0, 0}, {0, 100}, 30},
        {"single point", {30, 40}, {0, 0}, {0, 0}, 50},
        {"diagonal", {0, 100}, {0, 0}, {100, 100}, 70.7107f},
        {"backwards", {50, 30}, {100, 0}, {0, 0}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(MG_GamePanel_Scratch::DistancePoint2Line(c.p, c.a, c.b), c.expected, 1e-3f);
    }
}

TEST(ScratchCardText, JackpotTextAndStoredCardChecks) {
    EXPECT_EQ(MG_GamePanel_Scratch::BigPrizeText(500), "500");
    EXPECT_EQ(MG_GamePanel_Scratch::BigPrizeText(1000), "1,000");
    EXPECT_EQ(MG_GamePanel_Scratch::BigPrizeText(1000000), "1,000,000");
    EXPECT_EQ(MG_GamePanel_Scratch::BigPrizeText(2000000), "2,000,000");
    // An amount outside the known jackpots reads "0" and is not simply formatted.
    EXPECT_EQ(MG_GamePanel_Scratch::BigPrizeText(750), "0");
    // Values 10 to 19 are ordinary symbols, 0 to 9 are matches and must equal the target, and -1
    // to -3 are the special kinds. Each rejected card below differs from this one in a single
    // number.
    EXPECT_TRUE(MG_GamePanel_Scratch::IsValidCard({-1, 3, 10, 11, 12, 13, 14, 15, 19}, 3));
    EXPECT_TRUE(MG_GamePanel_Scratch::IsValidCard({-3, 0, 0, 11, 12, 13, 14, 15, 19}, 0));
    EXPECT_FALSE(MG_GamePanel_Scratch::IsValidCard({-1, 3, 10, 11, 12, 13, 14, 15, 20}, 3)) << "no ordinary 10";
    EXPECT_FALSE(MG_GamePanel_Scratch::IsValidCard({-4, 3, 10, 11, 12, 13, 14, 15, 19}, 3)) << "no kind -4";
    EXPECT_FALSE(MG_GamePanel_Scratch::IsValidCard({-1, 4, 10, 11, 12, 13, 14, 15, 19}, 3)) << "a match must be the target";
    EXPECT_FALSE(MG_GamePanel_Scratch::IsValidCard({-1, 3, 10, 11, 12, 13, 14, 15, 19}, 10)) << "target past 9";
}

TEST_F(ScratchTest, ATouchPassesFieldsCloserThan130Units) {
    MG_GamePanel_Scratch* p = Enter();
    // Neighbouring fields are 300 units apart in a row and 200 in a column. With a reach of 130 a
    // touch at a field's centre cannot pass a second field.
    const Vec2 c4 = p->FieldCenter(4);
    // Exactly 130 units right of the middle field (170 from its right neighbour): it stays; a
    // little closer and it goes.
    Stroke({{c4.x + 130.0f, c4.y}});
    EXPECT_EQ(p->trans_UnShow.size(), 9u);
    Stroke({{c4.x + 129.5f, c4.y}});
    // The list holds the fields still covered, in ascending order. Strokes add up on the same
    // card, so the later check expects field 4 to be gone as well as field 0.
    EXPECT_EQ(p->trans_UnShow, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));
    // On a field: that one only (its neighbours are 200 and 300 units away).
    Stroke({p->FieldCenter(0)});
    EXPECT_EQ(p->trans_UnShow, (std::vector<int>{1, 2, 3, 5, 6, 7, 8}));
}

TEST_F(ScratchTest, LevelAndUprightStrokesPassTheirRowOrColumn) {
    MG_GamePanel_Scratch* p = Enter();
    // A level swipe 100 units above the top row, from the left field's x to the right one's.
    Stroke({{p->FieldCenter(0).x, p->FieldCenter(0).y + 100}, {p->FieldCenter(2).x, p->FieldCenter(2).y + 100}});
    // Field 1 is gone although no event hit it: the distance is taken to the line between two
    // pointer positions, not just to the positions. The middle row is 300 units from this stroke
    // and stays.
    EXPECT_EQ(p->trans_UnShow, (std::vector<int>{3, 4, 5, 6, 7, 8}));
    // An upright swipe down the right column.
    Stroke({p->FieldCenter(2), p->FieldCenter(8)});
    EXPECT_EQ(p->trans_UnShow, (std::vector<int>{3, 4, 6, 7}));
    // Five fields are passed, 0, 1, 2, 5 and 8, two short of the seven that finish a card.
    EXPECT_FALSE(p->isClearing);
    EXPECT_GT(p->Coating().ClearedFraction(), 0.1f) << "the brush erased the coating where it went";
}

TEST_F(ScratchTest, SevenFieldsFinishTheCardAndPayItsPrize) {
    MG_GamePanel_Scratch* p = Enter();
    // Read before the card is played, so the checks do not depend on the number of tickets the
    // fixture starts with.
    const int tickets = MG_SaveManager::ScratchTickets();
    // Six fields: not yet.
    Stroke({p->FieldCenter(0), p->FieldCenter(2)});
    Stroke({p->FieldCenter(3), p->FieldCenter(5)});
    EXPECT_EQ(p->trans_UnShow.size(), 3u);
    EXPECT_FALSE(p->isClearing);
    // The seventh finishes it on that very touch, though two stay covered.
    Stroke({p->FieldCenter(6)});
    EXPECT_EQ(p->trans_UnShow.size(), 2u);
    // Two frames after the seventh field the card may still be fading, or its prize may already be
    // queued or open. Each of these shows that the finish has begun.
    EXPECT_TRUE(p->isClearing || !ui->Queue_PopPanel.empty() || !ui->Panel_Stack.empty());
    Seconds(1.5);
    EXPECT_LT(p->Coating().Alpha(), 0.01f) << "the coating has faded";
    EXPECT_FALSE(ui->Panel_Stack.empty()) << "the prize pop-up";
    EXPECT_EQ(MG_SaveManager::ScratchTickets(), tickets - 1);
    EXPECT_EQ(MG_SaveManager::ScratchTotalPlayTimes(), 1);
    EXPECT_EQ(p->text_ScratchTicketNum->text(), std::to_string(tickets - 1));

    // More touches before the next card change nothing.
    Stroke({p->FieldCenter(7), p->FieldCenter(8)});
    Seconds(1);
    EXPECT_EQ(MG_SaveManager::ScratchTotalPlayTimes(), 1);

    // The next card is dealt once the prize pop-up is closed, not when the old coating has faded.
    // Until then the finished card stays in place.
    CloseRewards();
    EXPECT_EQ(p->trans_UnShow.size(), 9u) << "a new card";
    EXPECT_FLOAT_EQ(p->Coating().Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(p->Coating().ClearedFraction(), 0.0f) << "with a whole coating";
    EXPECT_TRUE(p->notTouch);
}

TEST_F(ScratchTest, InterstitialsFollowTheThirdFifthAndSeventhCards) {
    MG_GamePanel_Scratch* p = Enter();
    std::vector<int> withAd;
    for (int card = 1; card <= 8; ++card) {
        // Compares the count before and after each card, so a request is credited to the card that
        // caused it. The count is read before the rewards are closed.
        const int before = ads.Count("IV");
        ZigZag(p);
        Seconds(1.5);
        if (ads.Count("IV") > before)
            withAd.push_back(card);
        CloseRewards();
        EXPECT_EQ(MG_SaveManager::ScratchTotalPlayTimes(), card);
        // The fifth card's lock is lifted here; it has its own test.
        LockLongOver();
        // The stored values alone do not change the open panel; this call makes it judge them
        // again. Without it the lock after card 5 would keep cards 6 to 8 from being scratched.
        p->CheckWehtherLock();
    }
    EXPECT_EQ(withAd, (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(ads.requests.front(), "IV scratch per 2 time iv");
}

TEST_F(ScratchTest, TheFifthCardLocksForAnHourAndAVideoLiftsIt) {
    // Four cards are counted as played, so the one card scratched here is the fifth, which brings
    // the lock.
    MG_SaveManager::set_ScratchTotalPlayTimes(4);
    MG_GamePanel_Scratch* p = Enter();
    EXPECT_FALSE(p->isLock);
    ZigZag(p);
    Seconds(1.5);
    CloseRewards();
    EXPECT_EQ(MG_SaveManager::ScratchTotalPlayTimes(), 5);
    EXPECT_TRUE(p->isLock);
    EXPECT_TRUE(Shown(p->go_Lock));
    EXPECT_TRUE(Shown(p->btn_AD->node()));
    EXPECT_EQ(p->text_LockTime->text(), "Unlock after 00:59:59");
    EXPECT_EQ(p->text_btn->text(), "SPEED UP");
    EXPECT_EQ(MG_SaveManager::ScratchLockPlayTimesIndex(), 5);

    // While locked the coating ignores the finger, even reached directly.
    p->StartBrush(p->FieldCenter(0));
    p->SetBrushPos(p->FieldCenter(8));
    EXPECT_EQ(p->trans_UnShow.size(), 9u);
    Seconds(2);
    EXPECT_EQ(p->text_LockTime->text(), "Unlock after 00:59:57");

    Tap(p->btn_AD->node());
    // The request alone changes nothing yet. The lock goes when the reward arrives, one step
    // later.
    ASSERT_EQ(ads.requests.back(), "RV scratch unlock 1");
    ads.Reward();
    frames(1);
    EXPECT_FALSE(p->isLock);
    EXPECT_FALSE(Shown(p->go_Lock));
    EXPECT_FALSE(Shown(p->btn_AD->node()));
    EXPECT_EQ(p->clickTime, 0);
    // The stored date now lies more than an hour back: entering again finds no lock.
    ui->ShowGamePanel(MG_GamePanelType::SlotsPanel);
    frames(2);
    ui->ShowGamePanel(MG_GamePanelType::ScratchPanel);
    frames(2);
    EXPECT_FALSE(p->isLock);
    Stroke({p->FieldCenter(0)});
    EXPECT_EQ(p->trans_UnShow.size(), 8u);
}

TEST_F(ScratchTest, ALockWithNoReadableDateIsOverAndAClockSetBackDoesNotLengthenIt) {
    MG_SaveManager::set_ScratchTotalPlayTimes(5);
    MG_SaveManager::set_ScratchLockPlayTimesIndex(5);
    // The index equals the play count, so a lock is on record and only its date could end it. An
    // unreadable date counts as over; otherwise the panel might stay shut for good.
    store().set_string(MG_SaveManager::Save_ScratchLockDate_Key, "not a date");
    MG_GamePanel_Scratch* p = Enter();
    EXPECT_FALSE(p->isLock);

    // A start 600 seconds ahead would leave 3600 + 600 seconds, or 1:10:00. The text shows just
    // under an hour, so the remaining time is limited to the length of a lock.
    MG_SaveManager::set_ScratchLockDate(engine::local_clock().now().add_seconds(600)); // the clock went back
    p->CheckWehtherLock();
    EXPECT_TRUE(p->isLock);
    EXPECT_EQ(p->text_LockTime->text(), "Unlock after 00:59:59");
}

TEST_F(ScratchTest, WithoutTicketsAVideoGrantsOneAndTheCardPlaysAgain) {
    MG_SaveManager::set_ScratchTickets(0);
    MG_GamePanel_Scratch* p = Enter();
    EXPECT_TRUE(p->isNoTicket);
    // The same cover serves the hour lock and the lack of tickets. Its texts and the ticket image
    // tell the two apart, which is why each of them is checked.
    EXPECT_TRUE(Shown(p->go_Lock));
    EXPECT_TRUE(Shown(p->go_AddToken));
    EXPECT_FALSE(Shown(p->text_LockTime->node()));
    EXPECT_EQ(p->text_LockDes->text(), "Play more and collect more tickets.");
    EXPECT_EQ(p->text_btn->text(), "FREE");
    // No ticket, no free card.
    p->StartBrush(p->FieldCenter(0));
    p->SetBrushPos(p->FieldCenter(8));
    EXPECT_EQ(p->trans_UnShow.size(), 9u);

    Tap(p->btn_AD->node());
    ASSERT_EQ(ads.requests.back(), "RV scratch get ticket 1");
    ads.Reward();
    frames(1);
    EXPECT_EQ(MG_SaveManager::ScratchTickets(), 1);
    EXPECT_FALSE(p->isNoTicket);
    EXPECT_FALSE(Shown(p->go_Lock));
    EXPECT_EQ(p->text_ScratchTicketNum->text(), "1");
    Stroke({p->FieldCenter(0)});
    EXPECT_EQ(p->trans_UnShow.size(), 8u);
}

TEST_F(ScratchTest, LockedAndOutOfTicketsTheVideoGivesATicketFirst) {
    MG_SaveManager::set_ScratchTickets(0);
    MG_SaveManager::set_ScratchTotalPlayTimes(5);
    // The index is one behind the play count of 5, so the lock for this count has not been
    // recorded and begins on entry.
    MG_SaveManager::set_ScratchLockPlayTimesIndex(4);
    MG_GamePanel_Scratch* p = Enter();
    EXPECT_TRUE(p->isLock);
    EXPECT_TRUE(p->isNoTicket);
    EXPECT_EQ(p->text_btn->text(), "FREE");
    // With both obstacles present the button asks for a ticket, because lifting the lock first
    // would still leave no card to play. After the reward the same button changes its purpose and
    // asks for the unlock.
    Tap(p->btn_AD->node());
    ASSERT_EQ(ads.requests.back(), "RV scratch get ticket 1");
    ads.Reward();
    frames(1);
    EXPECT_EQ(MG_SaveManager::ScratchTickets(), 1);
    EXPECT_TRUE(Shown(p->go_Lock)) << "the lock view";
    EXPECT_EQ(p->text_btn->text(), "SPEED UP");
    EXPECT_EQ(p->text_LockDes->text(), "");
    EXPECT_TRUE(Shown(p->text_LockTime->node()));
    EXPECT_FALSE(Shown(p->go_AddToken));
    Tap(p->btn_AD->node());
    EXPECT_EQ(ads.requests.back(), "RV scratch unlock 1");
}

// One saved card with its target, and whether the panel should keep it or deal another.
struct StoredCard {
    const char* name;
    std::vector<int> values;
    int target;
    bool kept;
};

// Joins the panel fixture with the parameter interface, so each saved card runs in a freshly
// booted shell.
class ScratchStoredCard : public ScratchTest, public ::testing::WithParamInterface<StoredCard> {};

TEST_P(ScratchStoredCard, IsShownOrWhenDamagedReplaced) {
    const StoredCard& c = GetParam();
    MG_SaveManager::set_ScratchCardIndexs(c.values);
    store().set_int(MG_SaveManager::Save_ScratchTargetCardIndex_Key, c.target);
    MG_SaveManager::set_ScratchCardRewardNum(250);
    MG_SaveManager::set_ScratchCardRewardType(-1);
    MG_SaveManager::set_ScratchBigPrizeNum(2000000);
    MG_GamePanel_Scratch* p = Enter();
    const auto stored = MG_SaveManager::ScratchCardIndexs();
    ASSERT_TRUE(stored);
    // The saved card is compared after entry: equal values mean it was kept, and a replacement has
    // been written over it.
    EXPECT_EQ(*stored == c.values, c.kept);
    // The message belongs to cards with enough values of which one is wrong. A card that is too
    // short is replaced too, but without this message.
    EXPECT_EQ(log.contains("names no sprite; a new card is dealt"), !c.kept && c.values.size() >= 9);
    for (int i = 0; i < 9; ++i) {
        const int v = (*stored)[static_cast<std::size_t>(i)];
        engine::Image* field = p->img_Cards[static_cast<std::size_t>(i)];
        // Kinds -1 and -2 are drawn by a separate object laid over the field, whose own image is
        // switched off. Kind -3 is drawn like an ordinary symbol, so it takes the other branch.
        // The loop runs on the values now stored and checks a replacement card in the same way.
        if (v == -1 || v == -2) {
            EXPECT_FALSE(field->enabled());
            EXPECT_TRUE(Shown(p->go_SpecialRewardCard));
            EXPECT_EQ(p->go_SpecialRewardCard->anchored_position(), field->node()->anchored_position());
        } else {
            EXPECT_TRUE(field->enabled());
            EXPECT_NE(field->sprite(), nullptr) << "field " << i;
        }
    }
    // A replacement has a target and a prize of its own, so the saved numbers can be expected only
    // on a kept card. Kept cards also have nine values, which makes index 4 valid.
    if (c.kept) {
        EXPECT_EQ(p->text_BigPrizeNum->text(), "2,000,000");
        EXPECT_EQ(p->img_TargetCard->sprite(), p->GetTargetSprite(c.target));
        if (c.values[4] == -1) {
            EXPECT_EQ(p->text_RewardNum->text(), "250");
        }
    }
}

// Two cards are sound, one with the special kind -1 and one with -3. The others have one fault
// each: 27 lies past the last symbol 19, a match of 4 does not equal target 0, target 11 lies past
// 9, and the last has three values instead of nine.
INSTANTIATE_TEST_SUITE_P(
    Cards, ScratchStoredCard,
    ::testing::Values(StoredCard{"gold_card", {11, 13, 15, 16, -1, 10, 15, 17, 0}, 0, true},
                      StoredCard{"sss_card", {-3, 12, 12, 11, 5, 13, 14, 19, 18}, 5, true},
                      StoredCard{"value_past_the_symbols", {11, 13, 15, 16, -1, 10, 15, 27, 0}, 0, false},
                      StoredCard{"match_not_the_target", {11, 13, 15, 16, -1, 10, 15, 17, 4}, 0, false},
                      StoredCard{"target_past_the_symbols", {11, 13, 15, 16, -1, 10, 15, 17, 0}, 11, false},
                      StoredCard{"too_short", {14, 10, 15}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScratchTest, ACardWithoutAPrizeIsReplacedAndFinishesOnlyOnce) {
    manager->MG_Config->MG_Scratch_Configs.clear(); // no rows: the roll gives kind 0
    // Removes the saved card, so entry must deal one from the emptied table and cannot show an
    // earlier prize.
    MG_SaveManager::set_ScratchCardIndexs(std::nullopt);
    MG_GamePanel_Scratch* p = Enter();
    for (int v : p->cardsIndex)
        EXPECT_GE(v, 0) << "no prize field, and no value of an earlier card left on it";
    const int tickets = MG_SaveManager::ScratchTickets();
    ZigZag(p);
    Seconds(1);
    EXPECT_TRUE(log.contains("carries no prize; a new card is dealt"));
    // The zigzag passes its seventh field at 6 and moves on to 8. Nine covered fields mean that
    // nothing of this stroke counts against the new card.
    EXPECT_EQ(p->trans_UnShow.size(), 9u) << "a new card is dealt at once";
    EXPECT_FALSE(p->isClearing);
    EXPECT_EQ(MG_SaveManager::ScratchTickets(), tickets) << "nothing paid, nothing spent";
    EXPECT_TRUE(ui->Panel_Stack.empty());
    // A touch on the new card does not finish anything.
    Stroke({p->FieldCenter(0)});
    EXPECT_EQ(p->trans_UnShow.size(), 8u);
    // A finish that was left pending would run on this first touch. One field passed and no
    // clearing show that the new card starts from a clean state.
    EXPECT_FALSE(p->isClearing);
}
