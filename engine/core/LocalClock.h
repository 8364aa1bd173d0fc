// The local clock: the device's local date and time. All game code reads "now" through it, so
// tests and the script runner can set it and move it (time spent away from the game).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const DateTime&) const = default;
    bool same_day(const DateTime& o) const { return year == o.year && month == o.month && day == o.day; }
    int day_of_week() const; // 0 = Sunday
    DateTime add_seconds(std::int64_t seconds) const;

    // Seconds since 1970-01-01 00:00:00 of the local calendar (no time zone involved).
    std::int64_t to_seconds() const;
    static DateTime from_seconds(std::int64_t seconds);
    static bool valid(int year, int month, int day, int hour, int minute, int second);

    // The device's wall clock in its local time zone, whatever the local clock is set to: for log
    // lines and file stamps. Game code reads LocalClock instead.
    static DateTime system_local_now();

    // "YYYY-MM-DD HH:MM:SS"
    std::string to_string() const;
    static std::optional<DateTime> parse(std::string_view text);
};

class LocalClock {
public:
    static LocalClock& instance();

    DateTime now() const;
    std::int64_t now_seconds() const { return now().to_seconds(); }

    // From here on the clock runs from this moment, moved on by the frame loop's real time.
    // A set clock stays inside the years 0001 to 9999 (a warning says when it stops at an end).
    void set(const DateTime& when);
    // Moves the clock without running frames. Switches a system clock to a set one.
    void advance(double seconds);
    // Back to the operating system's local time.
    void use_system();
    bool is_set() const { return m_set; }
    // The set clock to the fraction of a second (a session recording replays it exactly); the
    // system's whole seconds when the clock is not set.
    double exact_seconds() const { return m_set ? m_seconds : static_cast<double>(now_seconds()); }

    // Called by the frame loop with the real time of the frame.
    void tick(double real_dt);

private:
    void keep_in_range();

    bool m_set = false;
    bool m_at_limit = false; // stopped at an end of the years; warned once
    double m_seconds = 0;    // when set: local seconds, fractional
};

inline LocalClock& local_clock() { return LocalClock::instance(); }

} // namespace engine
