// The player's persisted progress over the engine's key-value store.
#include "reward_layer/MG_SaveManager.h"

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace VevozuVuzeve::Save {

namespace {

// Getters read straight from the store with a default for a missing key, and many setters limit or
// reject a value before writing it; nothing is cached here between calls. The writing helpers
// change the store, and flush then asks it to save, though some setters leave that to a later
// save. Dates and lists are kept as text, and damaged text reads as absent. A few getters also
// write, to fix a first date or refill an allowance, so reading them can change what is stored.
// Lock indexes are checked against play totals, so raise the total first.
engine::KeyValueStore& store() { return engine::KeyValueStore::instance(); }

// Defaults, day comparisons and spending dates here all take the time from this one local clock,
// so they agree on when a day ends.
engine::DateTime now() { return engine::LocalClock::instance().now(); }

// The store logs a failed save itself and keeps the change pending for the next one; the line
// here says which value is waiting.
void flush(const char* key) {
    // The save takes no key: it covers whatever is pending in the store, and the key serves only
    // the log line. That is why several values can be set first and saved by one flush.
    engine::StoreSaveResult result = store().save();
    if (!result.ok)
        engine::log_warning("Save {} Warning : not on disk yet, kept for the next save ({}).", key, result.message);
}

int read_int(const char* key, int fallback) { return store().get_int(key, fallback); }

// With flush_now false the value is readable from the store at once but waits for a later save to
// reach the disk.
void write_int(const char* key, int value, bool flush_now) {
    store().set_int(key, value);
    if (flush_now)
        flush(key);
}

// A flag counts as set only when the stored number is exactly 1, so a stray value reads as off.
bool read_bool(const char* key, bool fallback) { return read_int(key, fallback ? 1 : 0) == 1; }

// Writes exactly 1 or 0 to match the test in read_bool, and saves at once.
void write_bool(const char* key, bool value) { write_int(key, value ? 1 : 0, true); }

// Does not save, so a caller can set related values beside the date and flush them together. The
// text has to stay in a form that read_date can parse back.
void write_date(const char* key, const engine::DateTime& value) { store().set_string(key, value.to_string()); }

// The stored date, or nothing when the key is absent, empty or damaged. A damaged text is
// reported and then handled by the caller's absent path, so a bad value never blocks the player.
std::optional<engine::DateTime> read_date(const char* key) {
    // An absent key and a stored empty text both end up as "", so neither is logged as damage.
    std::string text = store().get_string(key, "");
    if (text.empty())
        return std::nullopt;
    auto parsed = engine::DateTime::parse(text);
    if (!parsed)
        engine::log_warning("Read {} Warning : stored date '{}' is damaged, read as absent.", key, text);
    return parsed;
}

// Accepts a whole decimal number and nothing else. from_chars stops at the first character it
// cannot use, so "12x" leaves the end pointer short and is refused; a leading space, a plus sign
// or a number too large for int is refused as well.
std::optional<int> parse_int(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Brick indexes run from 0 to DiceMaxBrickIndex inclusive, hence the extra one. The reader and the
// writer both demand this length, so changing the board size makes older stored text read as
// absent.
constexpr std::size_t BrickCount = MG_SaveManager::DiceMaxBrickIndex + 1;
constexpr std::size_t ScratchCardCount = 9;

} // namespace

int MG_SaveManager::BallCount() { return read_int(Save_BallCount_Key, 30); }
// Not saved at once: the new count goes to disk with the next flush of another value.
void MG_SaveManager::set_BallCount(int value) { write_int(Save_BallCount_Key, value, false); }

int MG_SaveManager::NewGame() { return read_int(Save_NewGame_Key, 1); }
void MG_SaveManager::set_NewGame(int value) { write_int(Save_NewGame_Key, value, false); }

int MG_SaveManager::Current_GamePanel() { return read_int(Save_CurrentGamePanel_Key, 1); }
void MG_SaveManager::set_Current_GamePanel(int value) { write_int(Save_CurrentGamePanel_Key, value, true); }

int MG_SaveManager::Gold() { return read_int(Save_Gold_Key, 0); }
// A negative balance is stored as 0: with 30 held, set_Gold(Gold() - 50) leaves 0 and reports
// nothing. A caller that must refuse an unaffordable price has to compare first.
void MG_SaveManager::set_Gold(int value) { write_int(Save_Gold_Key, std::max(value, 0), true); }

int MG_SaveManager::Cash() { return read_int(Save_Cash_Key, 0); }
void MG_SaveManager::set_Cash(int value) { write_int(Save_Cash_Key, std::max(value, 0), true); }

// This count is moved on by set_LastSignDate, not by a setter of its own.
int MG_SaveManager::LastSignDay() { return read_int(Save_CurrentSignDay_Key, 0); }

engine::DateTime MG_SaveManager::LastSignDate() {
    if (auto stored = read_date(Save_LastSignDate))
        return *stored;
    // A new player has "signed in yesterday", so today's sign-in is open.
    engine::DateTime yesterday = now().add_seconds(-86400);
    // Stored on the first read so that later reads return this same date; otherwise "yesterday"
    // would move along with the clock.
    write_date(Save_LastSignDate, yesterday);
    flush(Save_LastSignDate);
    return yesterday;
}

// Each call also raises the sign-in day count by one, from 2 to 3 for example, whatever date is
// passed. Call it once per sign-in and not merely to correct the date.
void MG_SaveManager::set_LastSignDate(const engine::DateTime& value) {
    write_date(Save_LastSignDate, value);
    // Set before the flush so that the date and the count go out in the same save.
    store().set_int(Save_CurrentSignDay_Key, LastSignDay() + 1);
    flush(Save_LastSignDate);
}

// A player with nothing stored starts with seven zeros. The setter replaces the whole text, so
// change one position by reading, editing and writing it all back.
std::string MG_SaveManager::SignState() { return store().get_string(Save_SignState_Key, "0000000"); }
void MG_SaveManager::set_SignState(const std::string& value) {
    store().set_string(Save_SignState_Key, value);
    flush(Save_SignState_Key);
}

bool MG_SaveManager::MusicOn() { return read_bool(Save_MusicOn_Key, true); }
void MG_SaveManager::set_MusicOn(bool value) { write_bool(Save_MusicOn_Key, value); }

bool MG_SaveManager::SoundOn() { return read_bool(Save_SoundOn_Key, true); }
void MG_SaveManager::set_SoundOn(bool value) { write_bool(Save_SoundOn_Key, value); }

bool MG_SaveManager::PackB() { return read_bool(Save_PackB_Key, false); }
void MG_SaveManager::set_PackB(bool value) { write_bool(Save_PackB_Key, value); }

bool MG_SaveManager::HasRateus() { return read_bool(Save_Rateus_Key, false); }
void MG_SaveManager::set_HasRateus(bool value) { write_bool(Save_Rateus_Key, value); }

int MG_SaveManager::CurrentBgIndex() { return read_int(Save_CurrentBgIndex_Key, 0); }
void MG_SaveManager::set_CurrentBgIndex(int value) {
    // Cycling past the last background wraps to the first.
    write_int(Save_CurrentBgIndex_Key, value > BgMaxIndex ? 0 : value, true);
}

int MG_SaveManager::DiceCurrentStep() { return read_int(Save_DiceStep_Key, 0); }
void MG_SaveManager::set_DiceCurrentStep(int value) {
    // An index off the board is logged and replaced by 0, and that 0 is then stored, so a bad
    // value sends the player back to the first brick instead of keeping the old step.
    if (value < 0 || value > DiceMaxBrickIndex) {
        engine::log_error("Set MG_DiceCurrentStep Error : value is out of index.");
        value = 0;
    }
    write_int(Save_DiceStep_Key, value, true);
}

int MG_SaveManager::DiceToken() { return read_int(Save_DiceToken_Key, 0); }
void MG_SaveManager::set_DiceToken(int value) { write_int(Save_DiceToken_Key, std::max(value, 0), true); }

int MG_SaveManager::DiceLife() { return read_int(Save_DiceLife_Key, DiceMaxLife); }
// Life starts full and stays within 0 and DiceMaxLife, so anything added above the maximum is
// dropped.
void MG_SaveManager::set_DiceLife(int value) { write_int(Save_DiceLife_Key, std::clamp(value, 0, DiceMaxLife), true); }

int MG_SaveManager::DiceNextGiftTime() { return read_int(Save_DiceNextGiftTime_Key, 2); }
void MG_SaveManager::set_DiceNextGiftTime(int value) {
    write_int(Save_DiceNextGiftTime_Key, std::max(value, 0), true);
}

// Reads one digit per brick, in brick order. Absent text, a wrong length and a character that is
// not a digit all give nothing, so the caller gets either a full board or none.
std::optional<std::vector<int>> MG_SaveManager::DiceRewardEveryBrick() {
    std::string text = store().get_string(Save_DiceRewardEveryBrick_Key, "");
    if (text.empty())
        return std::nullopt;
    // Checked before the loop, so that a list which comes through it has one entry for each brick.
    if (text.size() != BrickCount) {
        engine::log_error("Read MG_SaveDiceBrickReward Error : lose data.");
        return std::nullopt;
    }
    std::vector<int> bricks;
    bricks.reserve(BrickCount);
    for (char c : text) {
        if (c < '0' || c > '9') {
            engine::log_warning("Read {} Warning : stored brick text '{}' is damaged, read as absent.",
                                Save_DiceRewardEveryBrick_Key, text);
            return std::nullopt;
        }
        // The digit's distance from '0' is its value, so '7' gives 7.
        bricks.push_back(c - '0');
    }
    return bricks;
}

// Passing nothing does not clear the stored board: a missing or wrongly sized list is logged and
// the earlier text stays.
void MG_SaveManager::set_DiceRewardEveryBrick(const std::optional<std::vector<int>>& value) {
    if (!value || value->size() != BrickCount) {
        engine::log_error("Save MG_SaveDiceBrickReward Error : lose data.");
        return;
    }
    // One character per brick: a value of two digits would shift every later brick.
    std::string text;
    text.reserve(BrickCount);
    for (std::size_t i = 0; i < BrickCount; ++i) {
        int v = (*value)[i];
        if (v < 0 || v > 9) {
            engine::log_error("Save MG_SaveDiceBrickReward Error : brick {} holds {}, not a single digit.", i, v);
            return;
        }
        text.push_back(static_cast<char>('0' + v));
    }
    // Reached only after every brick has passed the digit check, so a refused list never leaves
    // half a board behind.
    store().set_string(Save_DiceRewardEveryBrick_Key, text);
    flush(Save_DiceRewardEveryBrick_Key);
}

engine::DateTime MG_SaveManager::LastRevertEnergyDate() {
    if (auto stored = read_date(Save_DiceLastRevertEnergyDate_Key))
        return *stored;
    // The first read fixes the starting moment and stores it, so that the time since then can
    // grow; an unstored "now" would show no time passed on each read.
    engine::DateTime current = now();
    write_date(Save_DiceLastRevertEnergyDate_Key, current);
    flush(Save_DiceLastRevertEnergyDate_Key);
    return current;
}

void MG_SaveManager::set_LastRevertEnergyDate(const engine::DateTime& value) {
    write_date(Save_DiceLastRevertEnergyDate_Key, value);
    flush(Save_DiceLastRevertEnergyDate_Key);
}

// True when the local calendar day is later than the day an extra reward was last spent, and also
// when no such day is stored.
bool MG_SaveManager::Tomorrow() {
    auto last = read_date(Save_LastGetExtraDate_Key);
    if (!last)
        return true;
    // A calendar comparison, not a 24-hour span; a clock set back never counts as a new day.
    engine::DateTime today = now();
    // The larger unit decides as soon as it differs: from 31 December 2023 to 1 January 2024 the
    // year alone gives true, and the smaller month and day are not compared.
    if (today.year != last->year)
        return today.year > last->year;
    if (today.month != last->month)
        return today.month > last->month;
    return today.day > last->day;
}

int MG_SaveManager::TodayExtraRewardTimes() {
    int stored = read_int(Save_TodayExtraRewardTimes, DayMaxExtraRewardTimes);
    if (!Tomorrow())
        return stored;
    // The refill leaves the last-spent date alone, so each read refills again until
    // set_TodayExtraRewardTimes spends one and writes today's date.
    write_int(Save_TodayExtraRewardTimes, DayMaxExtraRewardTimes, true);
    return DayMaxExtraRewardTimes;
}

// Can only lower the allowance; an equal or higher value is ignored. Setting one less than a full
// allowance stores it with today's date, after which Tomorrow() is false and the getter returns
// the lowered count.
void MG_SaveManager::set_TodayExtraRewardTimes(int value) {
    // Reading first lets a pending daily refill happen before the allowance is spent.
    if (value >= TodayExtraRewardTimes())
        return;
    // Set without its own save so that the count and the date go out together. If the count were
    // saved without the date, the next read would refill it.
    store().set_int(Save_TodayExtraRewardTimes, std::clamp(value, 0, DayMaxExtraRewardTimes));
    write_date(Save_LastGetExtraDate_Key, now());
    flush(Save_TodayExtraRewardTimes);
}

int MG_SaveManager::ScratchTickets() { return read_int(Save_ScratchTicket_Key, Scratch_DefaultTickets); }
void MG_SaveManager::set_ScratchTickets(int value) { write_int(Save_ScratchTicket_Key, std::max(value, 0), true); }

int MG_SaveManager::ScratchedTimes() { return read_int(Save_ScratchTimes_Key, 0); }
void MG_SaveManager::set_ScratchedTimes(int value) { write_int(Save_ScratchTimes_Key, std::max(value, 0), true); }

int MG_SaveManager::ScratchRewardCashAsTimeIndex() { return read_int(Save_ScratchRewardCashNeedTime_Key, 2); }
void MG_SaveManager::set_ScratchRewardCashAsTimeIndex(int value) {
    // A negative index goes back to the default 2, while 0 is kept as it is. The value waits for a
    // later save.
    write_int(Save_ScratchRewardCashNeedTime_Key, value < 0 ? 2 : value, false);
}

// Reads nine comma-separated numbers. It stops early at a part that is not a number or when the
// commas run out, and a short result is treated as damage. Text after the ninth number is ignored.
std::optional<std::vector<int>> MG_SaveManager::ScratchCardIndexs() {
    std::string text = store().get_string(Save_ScratchCardIndexs_Key, "");
    if (text.empty())
        return std::nullopt;
    std::vector<int> cards;
    cards.reserve(ScratchCardCount);
    std::string_view rest = text;
    while (cards.size() < ScratchCardCount) {
        std::size_t comma = rest.find(',');
        // With no comma left, comma is npos and substr takes all that remains, which is how the
        // last number is read.
        auto number = parse_int(rest.substr(0, comma));
        if (!number)
            break;
        cards.push_back(*number);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    // For example, "4,2,7" yields three cards and then has no further comma, so the whole text
    // reads as absent.
    if (cards.size() < ScratchCardCount) {
        engine::log_warning("Read {} Warning : stored card text '{}' is damaged, read as absent.",
                            Save_ScratchCardIndexs_Key, text);
        return std::nullopt;
    }
    return cards;
}

void MG_SaveManager::set_ScratchCardIndexs(const std::optional<std::vector<int>>& value) {
    // A longer list is accepted and only its first nine entries are kept, unlike the brick list,
    // which must fit exactly. A refused list leaves the stored cards unchanged.
    if (!value || value->size() < ScratchCardCount) {
        engine::log_error("Save MG_ScratchCardIndex Error : saveValue is null or not enough length.");
        return;
    }
    std::string text;
    for (std::size_t i = 0; i < ScratchCardCount; ++i) {
        // The comma goes before each card but the first, so the text has no trailing comma.
        // Separators are needed because a card index may have more than one digit, unlike a brick.
        if (i > 0)
            text.push_back(',');
        text += std::to_string((*value)[i]);
    }
    store().set_string(Save_ScratchCardIndexs_Key, text);
    flush(Save_ScratchCardIndexs_Key);
}

int MG_SaveManager::ScratchTargetCardIndex() { return read_int(Save_ScratchTargetCardIndex_Key, 0); }
void MG_SaveManager::set_ScratchTargetCardIndex(int value) {
    // A negative index is ignored without a log line, and the stored one stays.
    if (value >= 0)
        write_int(Save_ScratchTargetCardIndex_Key, value, true);
}

int MG_SaveManager::ScratchCardRewardNum() { return read_int(Save_ScratchCardRewardNum_Key, 200); }
void MG_SaveManager::set_ScratchCardRewardNum(int value) {
    if (value >= 0)
        write_int(Save_ScratchCardRewardNum_Key, value, true);
}

int MG_SaveManager::ScratchCardRewardType() { return read_int(Save_ScratchCardRewardType_Key, -1); }
// Takes any value, so the default -1 can be written back, unlike the neighbouring setters that
// ignore negatives.
void MG_SaveManager::set_ScratchCardRewardType(int value) { write_int(Save_ScratchCardRewardType_Key, value, true); }

int MG_SaveManager::ScratchBigPrizeNum() { return read_int(Save_ScratchBigPrizeNum_Key, 0); }
void MG_SaveManager::set_ScratchBigPrizeNum(int value) {
    if (value >= 0)
        write_int(Save_ScratchBigPrizeNum_Key, value, true);
}

int MG_SaveManager::ScratchLockPlayTimesIndex() { return read_int(Save_ScratchUnlockPlayTimes_Key, 0); }
// With 4 plays counted, 5 is ignored and 4 is accepted, so raise the play total before setting the
// lock. As totals never go down, an accepted index cannot later exceed the total.
void MG_SaveManager::set_ScratchLockPlayTimesIndex(int value) {
    // A lock can only be anchored at a play count the player has already reached.
    if (value <= ScratchTotalPlayTimes())
        write_int(Save_ScratchUnlockPlayTimes_Key, value, true);
}

// Lock dates default to "now" without storing it, so an unset lock reads as just started.
engine::DateTime MG_SaveManager::ScratchLockDate() { return read_date(Save_ScratchLockDate_Key).value_or(now()); }
void MG_SaveManager::set_ScratchLockDate(const engine::DateTime& value) {
    write_date(Save_ScratchLockDate_Key, value);
    flush(Save_ScratchLockDate_Key);
}

// Lets a caller tell an unset date from a real one, which the lock getters hide behind "now". A
// damaged date also comes back as nothing.
std::optional<engine::DateTime> MG_SaveManager::StoredDate(const char* key) { return read_date(key); }

int MG_SaveManager::SlotsLockPlayTimeIndex() { return read_int(Save_SlotsUnlockPlayTimes_Key, 0); }
void MG_SaveManager::set_SlotsLockPlayTimeIndex(int value) {
    // The same rule as for the scratch lock, measured against the slots total.
    if (value <= SlotsTotalPlayTimes())
        write_int(Save_SlotsUnlockPlayTimes_Key, value, true);
}

engine::DateTime MG_SaveManager::SlotsLockDate() { return read_date(Save_SlotsLockDate_Key).value_or(now()); }
void MG_SaveManager::set_SlotsLockDate(const engine::DateTime& value) {
    write_date(Save_SlotsLockDate_Key, value);
    flush(Save_SlotsLockDate_Key);
}

// Reading has side effects: it may set the first last-use date, it gives the default count when
// the last use was on another day, and it saves the result each time.
int MG_SaveManager::WheelTickets() {
    engine::DateTime current = now();
    auto last_use = read_date(Save_WheelLastUseDate_Key);
    if (!last_use) {
        last_use = current;
        // Needs no flush of its own, as the ticket write further down saves it too.
        write_date(Save_WheelLastUseDate_Key, current);
    }
    int tickets = read_int(Save_WheelTicket_Key, Wheel_DefaultTickets);
    if (!last_use->same_day(current))
        tickets = Wheel_DefaultTickets;
    write_int(Save_WheelTicket_Key, tickets, true);
    return tickets;
}

void MG_SaveManager::set_WheelTickets(int value) {
    // Limited before the comparison, so a negative value counts as spending down to 0.
    value = std::max(value, 0);
    // Only spending a ticket moves the last-use day; tickets gained leave it where it was.
    if (value < WheelTickets())
        write_date(Save_WheelLastUseDate_Key, now());
    // WheelTickets() above saves while it reads, but this new count is left to a later save.
    store().set_int(Save_WheelTicket_Key, value);
}

engine::DateTime MG_SaveManager::WheelLastLockDate() { return read_date(Save_WheelLockDate_Key).value_or(now()); }
void MG_SaveManager::set_WheelLastLockDate(const engine::DateTime& value) {
    write_date(Save_WheelLockDate_Key, value);
    flush(Save_WheelLockDate_Key);
}

int MG_SaveManager::WheelLockTimeIndex() { return read_int(Save_WheelLastLockTimeIndex_Key, -1); }
void MG_SaveManager::set_WheelLockTimeIndex(int value) {
    // Accepts 0, 3, 6 and so on; anything else is logged and the stored index stays. The unset
    // default -1 fails this test, so it cannot be written back once an index is stored.
    if (value % 3 != 0) {
        engine::log_error("Set MG_WheelLockIndex Error : index is not 3's mutiple.");
        return;
    }
    write_int(Save_WheelLastLockTimeIndex_Key, value, true);
}

int MG_SaveManager::SpecialToken_777() { return read_int(Save_SpecialToken777_Key, 0); }
void MG_SaveManager::set_SpecialToken_777(int value) { write_int(Save_SpecialToken777_Key, std::max(value, 0), true); }

int MG_SaveManager::SpecialToken_Fruits() { return read_int(Save_SpecialTokenFruits_Key, 0); }
void MG_SaveManager::set_SpecialToken_Fruits(int value) {
    write_int(Save_SpecialTokenFruits_Key, std::max(value, 0), true);
}

int MG_SaveManager::Diamond() { return read_int(Save_Diamond_Key, 0); }
void MG_SaveManager::set_Diamond(int value) { write_int(Save_Diamond_Key, std::max(value, 0), true); }

namespace {

// Play counters feed analytics and unlocks; a lower value would undo progress.
void write_if_greater(const char* key, int value) {
    // With 7 stored, 7 or 5 changes nothing and causes no save, while 8 is written.
    if (value > read_int(key, 0))
        write_int(key, value, true);
}

} // namespace

int MG_SaveManager::DiceTotalPlayTimes() { return read_int(Save_DiceTotalPlayTimes_Key, 0); }
void MG_SaveManager::set_DiceTotalPlayTimes(int value) { write_if_greater(Save_DiceTotalPlayTimes_Key, value); }

int MG_SaveManager::ScratchTotalPlayTimes() { return read_int(Save_ScratchTotalPlayTimes_Key, 0); }
void MG_SaveManager::set_ScratchTotalPlayTimes(int value) { write_if_greater(Save_ScratchTotalPlayTimes_Key, value); }

int MG_SaveManager::SlotsTotalPlayTimes() { return read_int(Save_SlotsTotalPlayTimes_Key, 0); }
void MG_SaveManager::set_SlotsTotalPlayTimes(int value) { write_if_greater(Save_SlotsTotalPlayTimes_Key, value); }

int MG_SaveManager::WheelTotalPlayTimes() { return read_int(Save_WheelTotalPlayTimes_Key, 0); }
void MG_SaveManager::set_WheelTotalPlayTimes(int value) { write_if_greater(Save_WheelTotalPlayTimes_Key, value); }

// Added up on each call and not stored, so it cannot drift from the four counters.
int MG_SaveManager::TotalPlayTimes() {
    return DiceTotalPlayTimes() + ScratchTotalPlayTimes() + SlotsTotalPlayTimes() + WheelTotalPlayTimes();
}

bool MG_SaveManager::GuidDice() { return read_bool(Save_GuidDice_Key, false); }
void MG_SaveManager::set_GuidDice(bool value) {
    // One-way: once the flag is set, passing false is ignored and does not clear it. The scratch
    // and slots flags below work the same way.
    if (value)
        write_bool(Save_GuidDice_Key, true);
}

bool MG_SaveManager::GuidScratch() { return read_bool(Save_GuidScratch_Key, false); }
void MG_SaveManager::set_GuidScratch(bool value) {
    if (value)
        write_bool(Save_GuidScratch_Key, true);
}

bool MG_SaveManager::GuidSlots() { return read_bool(Save_GuidSlots_Key, false); }
void MG_SaveManager::set_GuidSlots(bool value) {
    if (value)
        write_bool(Save_GuidSlots_Key, true);
}

bool MG_SaveManager::FirstCome() { return read_bool(Save_FirstCome_Key, true); }
void MG_SaveManager::set_FirstCome(bool value) {
    // The reverse of the guide flags: it starts true and can only be turned off.
    if (!value)
        write_bool(Save_FirstCome_Key, false);
}

int MG_SaveManager::Get777Times() { return read_int(Save_Get777Times_Key, 0); }
void MG_SaveManager::set_Get777Times(int value) {
    // Zero and negative counts are ignored, but a lower positive count does overwrite a higher
    // one, unlike the play totals. The fruits and Amazon counts follow the same rule.
    if (value >= 1)
        write_int(Save_Get777Times_Key, value, true);
}

int MG_SaveManager::GetFruitsTimes() { return read_int(Save_GetFruitsTimes_Key, 0); }
void MG_SaveManager::set_GetFruitsTimes(int value) {
    if (value >= 1)
        write_int(Save_GetFruitsTimes_Key, value, true);
}

int MG_SaveManager::GetAmazonTimes() { return read_int(Save_GetAmazonTimes_Key, 0); }
void MG_SaveManager::set_GetAmazonTimes(int value) {
    if (value >= 1)
        write_int(Save_GetAmazonTimes_Key, value, true);
}

} // namespace VevozuVuzeve::Save
