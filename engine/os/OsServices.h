// What the game asks of the operating system: opening an address in the browser or store, and
// the device's advertising identifier. Headless runs (tests, the script runner) open nothing;
// every opened address is also kept in a list they can check.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class OsServices {
public:
    OsServices() = default;
    static OsServices& instance();

    void set_headless(bool headless) { m_headless = headless; }
    bool headless() const { return m_headless; }

    // Where the advertising id file lives. Changing it forgets the id read so far.
    void set_data_dir(std::filesystem::path dir);
    const std::filesystem::path& data_dir() const { return m_data_dir; }

    // Opens an http or https address; anything else is refused with a warning. Headless, the
    // address is only logged. False when refused or when the system could not open it.
    bool open_url(std::string_view url);
    const std::vector<std::string>& opened_urls() const { return m_opened; }
    void clear_opened_urls() { m_opened.clear(); }

    // A random UUID (version 4), made once and kept in <data dir>/advertising_id; a damaged file
    // is replaced with a warning. Without a data folder it lasts only this run.
    const std::string& advertising_id();

    static bool is_uuid_v4(std::string_view text);
    static std::string make_uuid_v4();

private:
    bool m_headless = false;
    std::filesystem::path m_data_dir;
    std::vector<std::string> m_opened;
    std::string m_advertising_id;
};

inline OsServices& os_services() { return OsServices::instance(); }

} // namespace engine
