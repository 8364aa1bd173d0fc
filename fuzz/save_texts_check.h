// The stored texts of the player state, read through MG_SaveManager's getters over an in-memory
// store: damaged dates, boards, card lists, sign states and values of the wrong kind must read as
// their neutral values with a log line, never crash, and what a getter hands out must be usable.
//
// The input is lines: each further line is one stored value, in the order of kKeys; the first
// line gives their kinds, one byte each (its value modulo 3: int, float, text; text when short).
#pragma once

#include "engine/core/LocalClock.h"
#include "engine/store/KeyValueStore.h"
#include "reward_layer/MG_SaveManager.h"

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

namespace fuzz {

namespace save_texts {

using Save = VevozuVuzeve::Save::MG_SaveManager;

constexpr const char* kKeys[] = {
    Save::Save_LastSignDate,         Save::Save_DiceLastRevertEnergyDate_Key, Save::Save_LastGetExtraDate_Key,
    Save::Save_ScratchLockDate_Key,  Save::Save_SlotsLockDate_Key,            Save::Save_WheelLastUseDate_Key,
    Save::Save_WheelLockDate_Key,    Save::Save_DiceRewardEveryBrick_Key,     Save::Save_ScratchCardIndexs_Key,
    Save::Save_SignState_Key,        Save::Save_WheelTicket_Key,              Save::Save_TodayExtraRewardTimes,
    Save::Save_DiceLife_Key,         Save::Save_CurrentSignDay_Key,           Save::Save_MusicOn_Key,
    Save::Save_ScratchTotalPlayTimes_Key,
};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

inline void store_as(engine::KeyValueStore& store, const char* key, int kind, std::string_view text) {
    if (kind == 0) {
        int v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        store.set_int(key, v);
    } else if (kind == 1) {
        float v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        store.set_float(key, v);
    } else {
        store.set_string(key, text);
    }
}

inline std::optional<std::string> check_date(const engine::DateTime& d, const char* what) {
    if (!engine::DateTime::valid(d.year, d.month, d.day, d.hour, d.minute, d.second))
        return std::string(what) + " handed out an impossible date";
    if (!engine::DateTime::parse(d.to_string()))
        return std::string(what) + " handed out a date that does not read back";
    return std::nullopt;
}

} // namespace save_texts

inline std::optional<std::string> check_save_texts(std::string_view input) {
    using namespace save_texts;
    engine::LocalClock::instance().set(*engine::DateTime::parse("2026-01-05 10:00:00"));
    engine::KeyValueStore& store = engine::KeyValueStore::instance(); // in memory: none is set
    store.delete_all();

    std::vector<std::string_view> lines;
    while (!input.empty() && lines.size() <= kKeyCount) {
        auto nl = input.find('\n');
        lines.push_back(input.substr(0, nl));
        input = nl == std::string_view::npos ? std::string_view{} : input.substr(nl + 1);
    }
    if (lines.empty())
        return std::nullopt;
    const std::string_view kinds = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        int kind = i - 1 < kinds.size() ? static_cast<unsigned char>(kinds[i - 1]) % 3 : 2;
        store_as(store, kKeys[i - 1], kind, lines[i]);
    }

    if (auto broken = check_date(Save::LastSignDate(), "LastSignDate"))
        return broken;
    if (auto broken = check_date(Save::LastRevertEnergyDate(), "LastRevertEnergyDate"))
        return broken;
    if (auto broken = check_date(Save::ScratchLockDate(), "ScratchLockDate"))
        return broken;
    if (auto broken = check_date(Save::SlotsLockDate(), "SlotsLockDate"))
        return broken;
    if (auto broken = check_date(Save::WheelLastLockDate(), "WheelLastLockDate"))
        return broken;
    (void)Save::WheelTickets();
    (void)Save::TodayExtraRewardTimes();
    (void)Save::MusicOn();
    (void)Save::LastSignDay();
    (void)Save::DiceLife();

    if (auto bricks = Save::DiceRewardEveryBrick()) {
        if (bricks->size() != Save::DiceMaxBrickIndex + 1)
            return std::string("the board must have one value per brick");
        for (int b : *bricks)
            if (b < 0 || b > 9)
                return std::string("a brick must hold one digit");
        // What was read must write back and read the same.
        Save::set_DiceRewardEveryBrick(bricks);
        if (Save::DiceRewardEveryBrick() != bricks)
            return std::string("the board does not read back as written");
    }
    if (auto cards = Save::ScratchCardIndexs()) {
        if (cards->size() != 9)
            return std::string("the card must have nine numbers");
        Save::set_ScratchCardIndexs(cards);
        if (Save::ScratchCardIndexs() != cards)
            return std::string("the card does not read back as written");
    }
    (void)Save::SignState();

    // Spending the allowances on damaged state must keep them in range.
    auto less_one = [](int v) { return v == INT_MIN ? v : v - 1; };
    Save::set_TodayExtraRewardTimes(less_one(Save::TodayExtraRewardTimes()));
    int extra = Save::TodayExtraRewardTimes();
    if (extra < 0 || extra > Save::DayMaxExtraRewardTimes)
        return std::string("today's extra rewards left their range");
    Save::set_DiceLife(less_one(Save::DiceLife()));
    int life = Save::DiceLife();
    if (store.find(Save::Save_DiceLife_Key) && (life < 0 || life > Save::DiceMaxLife))
        return std::string("the dice energy left its range after a set");
    return std::nullopt;
}

} // namespace fuzz
