/*
 * Turns the played days into CSV text: the rows themselves, the quartiles across players for each
 * day, and the days needed to reach each shop target. Both reports gather values, sort them and
 * pass them through quantile() and format_number(). A target never reached travels that path as
 * infinity and ends as an empty field. Nothing is kept between calls, so each report can be made
 * from the same rows in any order.
 */
#include "sim/SimulationReport.h"

#include "reward_layer/MG_UI_Panel/MG_PopPanel_Shop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace sim {

// Names the fields in the order in which write_player_day() writes them; the two must change
// together.
const char* const kPlayerDaysHeader =
    "policy,player,day,cash,gold,diamond,amazon,fruits,scratch_tickets,wheel_tickets,dice_energy,plinko_balls,"
    "videos,interstitials,screens_played,minutes_played";

std::vector<ShopTarget> shop_targets() {
    using Shop = VevozuVuzeve::UI::MG_PopPanel_Shop;
    // Reads the digits at the start of the shop's own text and stops at the first other character.
    // Text that does not begin with a number gives 0.
    auto amount = [](int row) {
        std::int64_t n = 0;
        std::string_view text = Shop::Targets[static_cast<std::size_t>(row)];
        std::from_chars(text.data(), text.data() + text.size(), n);
        return n;
    };
    // The shop's rows: diamonds, dollars of cash, Amazon cards, 777 tokens, fruits.
    std::vector<ShopTarget> targets{
        {"", amount(1) * 100, [](const PlayerDay& d) { return d.cash; }},
        {"", amount(2), [](const PlayerDay& d) { return d.amazon; }},
        {"", amount(3), [](const PlayerDay& d) { return d.lucky777; }},
        {"", amount(4), [](const PlayerDay& d) { return d.fruits; }},
        {"", amount(0), [](const PlayerDay& d) { return d.diamond; }},
    };
    // Paired with the targets by position, so both lists must keep the same order. The name uses
    // the converted amount: a cash row of 500 dollars is stored as 50000 and named "cash_50000".
    const char* names[] = {"cash_", "amazon_", "lucky777_", "fruits_", "diamond_"};
    for (std::size_t i = 0; i < targets.size(); ++i)
        targets[i].name = names[i] + std::to_string(targets[i].amount);
    return targets;
}

// For 1, 2, 4, 8 and q = 0.25 the rank is 0.75, between the first two values, which gives 1 + (2 -
// 1) * 0.75 = 1.75. The input must already be sorted.
double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const double rank = q * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(rank));
    // Keeps the upper neighbour inside the list when the rank is the last one, as with q = 1 or a
    // single value.
    const std::size_t hi = std::min(lo + 1, sorted.size() - 1);
    const double a = sorted[lo], b = sorted[hi];
    // Interpolating with infinity could give NaN. An exact rank returns its own value, so the
    // median of 3, 5, infinity is 5; a rank between 3 and infinity gives infinity.
    if (std::isinf(a) || std::isinf(b))
        return rank == static_cast<double>(lo) ? a : std::numeric_limits<double>::infinity();
    return a + (b - a) * (rank - static_cast<double>(lo));
}

std::string format_number(double value) {
    if (std::isinf(value) || std::isnan(value))
        return {};
    // Whole values of the integer columns print exactly.
    double rounded = std::round(value * 100) / 100;
    // A value such as -0.001 rounds to negative zero, which compares equal to 0 and is replaced by
    // plain zero.
    if (rounded == 0)
        rounded = 0; // no "-0"
    char buf[64];
    // Gives two decimals regardless of locale. A number too long for the buffer is reported as an
    // error and becomes an empty field.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 2);
    if (ec != std::errc())
        return {};
    std::string text(buf, end);
    // 12 goes from "12.00" to "12." and then to "12". The decimal point stops the loop, so the
    // zeros of 100 stay.
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// Only the minutes can have a fraction to tidy, so only they go through format_number().
void write_player_day(std::ostream& out, std::string_view policy, const PlayerDay& d) {
    out << policy << ',' << d.player << ',' << d.day << ',' << d.cash << ',' << d.gold << ',' << d.diamond << ','
        << d.amazon << ',' << d.fruits << ',' << d.scratch_tickets << ',' << d.wheel_tickets << ',' << d.dice_energy
        << ',' << d.plinko_balls << ',' << d.videos << ',' << d.interstitials << ',' << d.screens_played << ','
        << format_number(d.minutes_played) << '\n';
}

void write_summary(std::ostream& out, std::string_view policy, const std::vector<PlayerDay>& rows, int days) {
    out << "policy,day,metric,p25,median,p75\n";
    // Indexed by the day itself, leaving slot 0 empty. It holds pointers into rows, which must not
    // change during the call.
    std::vector<std::vector<const PlayerDay*>> by_day(static_cast<std::size_t>(days) + 1);
    for (const PlayerDay& r : rows)
        if (r.day >= 1 && r.day <= days)
            by_day[static_cast<std::size_t>(r.day)].push_back(&r);
    std::vector<double> values;
    for (int day = 1; day <= days; ++day) {
        for (const MetricColumn& column : kMetricColumns) {
            values.clear();
            for (const PlayerDay* r : by_day[static_cast<std::size_t>(day)])
                values.push_back(column.value(*r));
            // A day without rows gets no line at all.
            if (values.empty())
                continue;
            std::sort(values.begin(), values.end());
            out << policy << ',' << day << ',' << column.name << ',' << format_number(quantile(values, 0.25)) << ','
                << format_number(quantile(values, 0.5)) << ',' << format_number(quantile(values, 0.75)) << '\n';
        }
    }
}

void write_targets(std::ostream& out, std::string_view policy, const std::vector<PlayerDay>& rows, int days) {
    out << "policy,target,reached_players,days_p25,days_median,days_p75\n";
    for (const ShopTarget& target : shop_targets()) {
        // The first day each player ends at or above the target; players who never do count as
        // never (an empty quartile when it falls among them).
        std::map<int, int> first_day;
        // Holds every player, including those who never reach the target, so that they weigh in
        // the quartiles.
        std::map<int, bool> seen;
        for (const PlayerDay& r : rows) {
            seen[r.player] = true;
            // The first match wins, which is why the rows must come in day order for each player.
            // A balance that drops again later does not undo it.
            if (r.day <= days && target.balance(r) >= target.amount && !first_day.count(r.player))
                first_day[r.player] = r.day;
        }
        std::vector<double> values;
        for (const auto& [player, _] : seen) {
            auto it = first_day.find(player);
            // If four players reach it on day 3, day 5, never and never, the count is 2, the lower
            // quartile is 3 + 2 * 0.75 = 4.5, and the median and upper quartile are empty.
            values.push_back(it == first_day.end() ? std::numeric_limits<double>::infinity()
                                                   : static_cast<double>(it->second));
        }
        std::sort(values.begin(), values.end());
        out << policy << ',' << target.name << ',' << first_day.size() << ',' << format_number(quantile(values, 0.25))
            << ',' << format_number(quantile(values, 0.5)) << ',' << format_number(quantile(values, 0.75)) << '\n';
    }
}

} // namespace sim
