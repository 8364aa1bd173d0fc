/*
 * Converts between calendar dates and seconds counted from 1970-01-01, and runs a clock that can
 * leave the system's time. The seconds are local wall-clock time with no zone attached. LocalClock
 * follows the system until set() or advance() starts its own count in `m_seconds`; tick() then
 * moves that count, and use_system() goes back. Changes to the count are followed by
 * keep_in_range(), so now() yields dates that parse() can read again.
 */
#include "engine/core/LocalClock.h"

#include "engine/core/Log.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month formula below regular.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted to round down: year -1 belongs
    // to era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1, which is 0; April 1 gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 moves the origin from 0000-03-01 to 1970-01-01. For
    // that date era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of days_from_civil, using the same years that begin in March.
void civil_from_days(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing. On the era's last day, 146096, they
    // leave 145999 and so year 399; 146096 / 365 alone would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

// The month indexes the table unchecked and must be 1 to 12.
int days_in_month(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return days[month - 1];
}

} // namespace

DateTime DateTime::system_local_now() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

namespace {
DateTime system_now() { return DateTime::system_local_now(); }
} // namespace

std::int64_t DateTime::to_seconds() const {
    return days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600 + minute * 60 + second;
}

DateTime DateTime::from_seconds(std::int64_t seconds) {
    // Rounds down, so the rest of the day is never negative: -1 second gives day -1 and rest
    // 86399, which is 1969-12-31 23:59:59.
    std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    std::int64_t rest = seconds - days * 86400;
    DateTime dt;
    civil_from_days(days, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(rest / 3600);
    dt.minute = static_cast<int>(rest % 3600 / 60);
    dt.second = static_cast<int>(rest % 60);
    return dt;
}

int DateTime::day_of_week() const {
    std::int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // 0 is Sunday. The remainder is negative for early dates: day -5 gives -1, corrected to 6, a
    // Saturday.
    std::int64_t w = (days + 4) % 7; // 1970-01-01 was a Thursday
    return static_cast<int>(w < 0 ? w + 7 : w);
}

DateTime DateTime::add_seconds(std::int64_t seconds) const { return from_seconds(to_seconds() + seconds); }

bool DateTime::valid(int y, int mo, int d, int h, int mi, int s) {
    // The month is tested before the day, because days_in_month() relies on it.
    return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= days_in_month(y, mo) && h >= 0 &&
           h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

std::string DateTime::to_string() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    // Exactly "YYYY-MM-DD HH:MM:SS".
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    // Accepts digits only, so a sign or blank inside a field fails the parse.
    auto num = [&](std::size_t pos, std::size_t len, int& out) {
        int v = 0;
        for (std::size_t i = pos; i < pos + len; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            v = v * 10 + (text[i] - '0');
        }
        out = v;
        return true;
    };
    DateTime dt;
    if (!num(0, 4, dt.year) || !num(5, 2, dt.month) || !num(8, 2, dt.day) || !num(11, 2, dt.hour) ||
        !num(14, 2, dt.minute) || !num(17, 2, dt.second))
        return std::nullopt;
    if (!valid(dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second))
        return std::nullopt;
    return dt;
}

LocalClock& LocalClock::instance() {
    static LocalClock c;
    return c;
}

DateTime LocalClock::now() const {
    if (!m_set)
        return system_now();
    // floor, not a plain cast: before 1970, -0.5 must show as second -1 rather than jump ahead to
    // 0.
    return DateTime::from_seconds(static_cast<std::int64_t>(std::floor(m_seconds)));
}

namespace {

// The dates the text form "YYYY-MM-DD HH:MM:SS" can hold, and so the game can read back.
double earliest_seconds() {
    static const double s = static_cast<double>(DateTime{1, 1, 1, 0, 0, 0}.to_seconds());
    return s;
}
double latest_seconds() {
    static const double s = static_cast<double>(DateTime{9999, 12, 31, 23, 59, 59}.to_seconds());
    return s;
}

} // namespace

void LocalClock::keep_in_range() {
    const double low = earliest_seconds(), high = latest_seconds();
    // The extra second leaves room for fractions: 23:59:59.9 on the last day still shows as
    // 23:59:59.
    if (m_seconds >= low && m_seconds < high + 1)
        return;
    // NaN lands here too: the clock then stops at the end it was heading for.
    const bool late = !(m_seconds < low);
    m_seconds = late ? high : low;
    // Warns once per arrival at a limit; otherwise a clock held there could log again from tick().
    // set() and a nonzero advance() rearm it.
    if (!m_at_limit)
        log_warning("clock: the date would leave the years 0001 to 9999, which stored dates can hold; the "
                    "clock stays at {}",
                    DateTime::from_seconds(static_cast<std::int64_t>(m_seconds)).to_string());
    m_at_limit = true;
}

void LocalClock::set(const DateTime& when) {
    m_set = true;
    m_at_limit = false;
    m_seconds = static_cast<double>(when.to_seconds());
    keep_in_range();
}

void LocalClock::advance(double seconds) {
    // The first advance starts from the system's present time and detaches the clock, even when
    // the step is 0 or NaN.
    if (!m_set) {
        m_seconds = static_cast<double>(system_now().to_seconds());
        m_set = true;
    }
    // Adding NaN would destroy the count; an infinite step is let through and stops at the limit.
    if (std::isnan(seconds))
        return;
    if (seconds != 0)
        m_at_limit = false;
    m_seconds += seconds;
    keep_in_range();
}

// The old count stays in `m_seconds` but isn't read: a later advance() starts afresh from the
// system.
void LocalClock::use_system() { m_set = false; }

void LocalClock::tick(double real_dt) {
    // Does nothing while the system's time is followed; a negative or NaN step fails the
    // comparison as well.
    if (m_set && real_dt > 0) {
        m_seconds += real_dt;
        keep_in_range();
    }
}

} // namespace engine
