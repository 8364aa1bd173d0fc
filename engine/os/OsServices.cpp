/*
 * Opens web addresses through the platform and keeps a persistent random id for the device.
 * open_url checks the address, then either records it only (headless) or hands it to SDL and
 * records it on success. advertising_id answers from memory, then from the file in the data
 * folder, and otherwise makes a new id and tries to store it. set_data_dir should come before the
 * first advertising_id call, or that call yields an id that is not saved.
 */
#include "engine/os/OsServices.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlCheck.h"
#include "engine/platform/SdlOpenUrl.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>

namespace engine {

namespace {

// The address goes to another program, so spaces and control characters are refused as well.
constexpr UrlRules kOpenUrlRules{
    .empty = {},
    .bad_scheme = "only http and https addresses are opened",
    .no_host = "the address has no host",
    .control_characters = "the address holds spaces or control characters",
};

// Lower case only, matching what make_uuid_v4 writes; an id with capital letters does not pass
// is_uuid_v4.
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

} // namespace

OsServices& OsServices::instance() {
    static OsServices s;
    return s;
}

void OsServices::set_data_dir(std::filesystem::path dir) {
    m_data_dir = std::move(dir);
    // The next advertising_id call then looks in the new folder.
    m_advertising_id.clear();
}

bool OsServices::open_url(std::string_view url) {
    if (auto problem = url_problem(url, kOpenUrlRules); !problem.empty()) {
        log_warning("open url refused ('{}'): {}", url_for_log(url), problem);
        return false;
    }
    const std::string text(url);
    // The log shows where the address leads, never its credentials or query (as the HTTP client's lines).
    const std::string logged = url_for_log(text);
    if (m_headless) {
        log_info("open url: {}", logged);
        m_opened.push_back(text);
        return true;
    }
    std::string error;
    if (!platform::sdl_open_url(text, error)) {
        log_error("open url: {} failed: {}", logged, error);
        return false;
    }
    log_info("open url: {}", logged);
    // Reached only after the system accepted the address, so failed attempts never enter the list.
    m_opened.push_back(text);
    return true;
}

bool OsServices::is_uuid_v4(std::string_view t) {
    if (t.size() != 36)
        return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? t[i] != '-' : !is_hex(t[i]))
            return false;
    }
    // Index 14 holds the version digit and index 19 the variant digit, whose top two bits are 10,
    // hence 8, 9, a or b.
    return t[14] == '4' && (t[19] == '8' || t[19] == '9' || t[19] == 'a' || t[19] == 'b');
}

std::string OsServices::make_uuid_v4() {
    // The system's entropy, not engine::Random: a seeded test run must not make every device alike.
    std::random_device rd;
    unsigned char b[16];
    // Each draw gives 32 bits, spread over four bytes, lowest first; four draws fill the array.
    for (int i = 0; i < 16; i += 4) {
        const auto r = static_cast<std::uint32_t>(rd());
        for (int k = 0; k < 4; ++k)
            b[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    // Keeps the low four bits and sets the high four to 4: 0xab becomes 0x4b, printed as "4b".
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40); // version 4
    // Keeps the low six bits and sets the top two to 10: 0xff becomes 0xbf, and 0x00 becomes 0x80.
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where
        // is_uuid_v4 looks for them.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(digits[b[i] >> 4]);
        out.push_back(digits[b[i] & 0x0f]);
    }
    return out;
}

const std::string& OsServices::advertising_id() {
    if (!m_advertising_id.empty())
        return m_advertising_id;
    if (m_data_dir.empty()) {
        m_advertising_id = make_uuid_v4();
        log_warning("os: no data folder set; the advertising id lasts only this run");
        return m_advertising_id;
    }

    const auto file = m_data_dir / "advertising_id";
    std::error_code ec;
    // symlink_status does not follow links, so a link with a missing target still counts as
    // present and its failed read is logged.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        FileText read = read_text_file(file, FileKind::Identifier);
        std::string id = std::move(read.text);
        // The file is written with a line end, which must go before the length check.
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back())))
            id.pop_back();
        if (read.ok() && is_uuid_v4(id)) {
            m_advertising_id = id;
            return m_advertising_id;
        }
        if (read.ok())
            log_warning("os: {} is damaged; a new advertising id replaces it", file.string());
        else
            log_warning("os: {} {}; a new advertising id replaces it", file.string(), read.error);
    }

    // Set before anything is written, so every failure below still returns a usable id for this
    // run.
    m_advertising_id = make_uuid_v4();
    // Written aside and renamed, so a crash mid-write never leaves half an id behind.
    const auto temp = m_data_dir / "advertising_id.tmp";
    // The error code is not looked at here: if the folder could not be made, opening the temporary
    // file fails and is reported below.
    std::filesystem::create_directories(m_data_dir, ec);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << m_advertising_id << '\n';
        // Pushes buffered bytes out so that a write error shows in the test that follows.
        out.flush();
        if (!out) {
            log_error("os: cannot write {}; the advertising id lasts only this run", temp.string());
            return m_advertising_id;
        }
    }
    // The block above has closed the stream by now. Both paths share a folder, so the rename
    // replaces the old file in one step.
    std::filesystem::rename(temp, file, ec);
    if (ec)
        log_error("os: cannot write {} ({}); the advertising id lasts only this run", file.string(), ec.message());
    else
        log_info("os: made a new advertising id in {}", file.string());
    return m_advertising_id;
}

} // namespace engine
