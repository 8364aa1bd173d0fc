#include "engine/store/KeyValueStore.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/store/StoreDatabase.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ctime>
#include <system_error>

namespace engine {

namespace {

KeyValueStore* g_instance = nullptr;

// "20260105-100000" in the device's local time: when the damaged file was found.
std::string damage_stamp() {
    const DateTime now = DateTime::system_local_now();
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", now.year, now.month, now.day, now.hour, now.minute,
                       now.second);
}

bool is_store_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool path_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path out = path;
    out += std::string(suffix);
    return out;
}

// Renames the database and its -wal and -shm to <file>.damaged-<stamp>[-N][-wal|-shm]. The log
// must go with it: left beside a fresh file, SQLite would replay the damaged pages into it.
// `moved_to` is left empty when not even the database file could be moved.
bool move_aside(const std::filesystem::path& file, std::filesystem::path& moved_to, std::string& why) {
    std::string base = ".damaged-" + damage_stamp();
    moved_to = with_suffix(file, base);
    for (int n = 2; path_exists(moved_to) || path_exists(with_suffix(moved_to, "-wal")); ++n)
        moved_to = with_suffix(file, fmt::format("{}-{}", base, n));
    for (std::string_view suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path from = with_suffix(file, suffix);
        if (!path_exists(from))
            continue;
        std::error_code ec;
        std::filesystem::rename(from, with_suffix(moved_to, suffix), ec);
        if (ec) {
            why = fmt::format("cannot rename \"{}\": {}", from.string(), ec.message());
            if (suffix.empty())
                moved_to.clear();
            return false;
        }
    }
    return true;
}

} // namespace

void KeyValueStore::set_instance(KeyValueStore* store) {
    g_instance = store;
}

KeyValueStore& KeyValueStore::instance() {
    if (g_instance)
        return *g_instance;
    static KeyValueStore fallback;
    return fallback;
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    if (g_instance == this)
        g_instance = nullptr;
}

StoreOpenResult KeyValueStore::open(const std::filesystem::path& file,
                                    const WalCheckpointerDef& checkpoints) {
    close();
    m_path = file;
    StoreOpenResult result;

    std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return fall_back_to_memory(std::move(result), fmt::format("cannot create the folder \"{}\": {}",
                                                                      folder.string(), ec.message()));
    }

    auto database = std::make_unique<StoreDatabase>();
    StoreDatabase::Opened opened = database->open(file, checkpoints);
    if (opened.failure == StoreDatabase::Failure::Damaged) {
        std::string why;
        if (!move_aside(file, result.moved_to, why)) {
            log_error("store: \"{}\" is damaged ({}) and could not be moved aside: {}", file.string(),
                      opened.message, why);
            return fall_back_to_memory(std::move(result), "the damaged file is still in the way");
        }
        result.recovered = true;
        result.message =
            fmt::format("\"{}\" was damaged ({}); it was moved to \"{}\" and a fresh store was started",
                        file.string(), opened.message, result.moved_to.string());
        log_error("store: {}", result.message);
        opened = database->open(file, checkpoints);
    }
    if (opened.failure == StoreDatabase::Failure::CannotOpen && is_store_file(file)) {
        // A folder or file that cannot be written (a read-only data folder, a full or locked
        // device) still holds the player's progress: play with it rather than with a new game.
        StoreDatabase::Opened read = database->read_only(file);
        if (read.failure == StoreDatabase::Failure::None) {
            for (StoreEntry& entry : read.entries)
                m_values.insert_or_assign(std::move(entry.key), std::move(entry.value));
            m_read_only = true;
            result.read_only = true;
            result.message = fmt::format(
                "cannot write the store \"{}\" ({}); the saved progress was read and the game plays on with "
                "it, but changes stay in memory and nothing new will be saved",
                file.string(), opened.message);
            log_error("store: {}", result.message);
            return result;
        }
        opened.message += "; reading it alone failed too: " + read.message;
    }
    if (opened.failure != StoreDatabase::Failure::None)
        return fall_back_to_memory(std::move(result), opened.message);

    for (StoreEntry& entry : opened.entries)
        m_values.insert_or_assign(std::move(entry.key), std::move(entry.value));
    m_database = std::move(database);
    m_recovered = result.recovered;
    result.ok = true;
    return result;
}

StoreOpenResult KeyValueStore::fall_back_to_memory(StoreOpenResult result, const std::string& why) {
    std::string message =
        fmt::format("cannot open the store \"{}\" ({}); the game runs on an in-memory store and "
                    "nothing will be saved",
                    m_path.string(), why);
    log_error("store: {}", message);
    result.ok = false;
    result.message = result.message.empty() ? message : result.message + "; " + message;
    m_recovered = result.recovered;
    return result;
}

void KeyValueStore::close() {
    m_database.reset();
    m_path.clear();
    m_recovered = false;
    m_read_only = false;
    m_values.clear();
    m_dirty.clear();
    m_cleared = false;
}

int KeyValueStore::get_int(std::string_view key, int default_value) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return default_value;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : default_value;
}

float KeyValueStore::get_float(std::string_view key, float default_value) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return default_value;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : default_value;
}

std::string KeyValueStore::get_string(std::string_view key, std::string_view default_value) const {
    auto it = m_values.find(key);
    if (it != m_values.end())
        if (const std::string* value = std::get_if<std::string>(&it->second))
            return *value;
    return std::string(default_value);
}

bool KeyValueStore::has_key(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

const StoreValue* KeyValueStore::find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void KeyValueStore::set_int(std::string_view key, int value) {
    set_value(key, value);
}

void KeyValueStore::set_float(std::string_view key, float value) {
    // SQLite would store NaN as NULL, which no longer reads back as a float.
    if (std::isnan(value)) {
        log_warning("store: set_float(\"{}\") was given NaN; the key keeps its value", key);
        return;
    }
    set_value(key, value);
}

void KeyValueStore::set_string(std::string_view key, std::string_view value) {
    set_value(key, std::string(value));
}

void KeyValueStore::set_value(std::string_view key, StoreValue value) {
    auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    mark_dirty(key);
}

void KeyValueStore::delete_key(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return;
    m_values.erase(it);
    mark_dirty(key);
}

void KeyValueStore::delete_all() {
    m_values.clear();
    m_dirty.clear();
    m_cleared = true;
}

void KeyValueStore::mark_dirty(std::string_view key) {
    if (m_dirty.find(key) == m_dirty.end())
        m_dirty.emplace(key);
}

StoreSaveResult KeyValueStore::save() {
    if (!m_database) {
        m_dirty.clear();
        m_cleared = false;
        return {true, {}, false};
    }
    if (!has_unsaved_changes())
        return {};
    StoreDatabase& db = *m_database;
    bool ok = db.begin();
    if (ok && m_cleared)
        ok = db.erase_all();
    for (auto key = m_dirty.begin(); ok && key != m_dirty.end(); ++key) {
        auto it = m_values.find(*key);
        ok = it != m_values.end() ? db.put(*key, it->second) : db.erase(*key);
    }
    if (ok)
        ok = db.commit();
    if (!ok) {
        StoreSaveResult result{false,
                               fmt::format("could not save \"{}\": {}; the changes stay pending", m_path.string(),
                                           db.error()),
                               false};
        db.rollback();
        log_error("store: {}", result.message);
        return result;
    }
    m_dirty.clear();
    m_cleared = false;
    return {};
}

std::vector<StoreEntry> KeyValueStore::keys() const {
    std::vector<StoreEntry> out;
    out.reserve(m_values.size());
    for (const auto& [key, value] : m_values)
        out.push_back({key, kind_of(value), value});
    std::sort(out.begin(), out.end(), [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
    return out;
}

std::vector<std::string> KeyValueStore::unsaved_keys() const {
    std::vector<std::string> out(m_dirty.begin(), m_dirty.end());
    std::sort(out.begin(), out.end());
    return out;
}

std::uint64_t KeyValueStore::checkpoints_run() const {
    return m_database ? m_database->checkpoints_run() : 0;
}

} // namespace engine
