/*
 * Serves reads and writes from a map in memory and leaves the disk to a StoreWriter. A change
 * marks its key dirty; save() packs the dirty keys into a numbered batch, the ticket, and submits
 * it, and poll() logs the writer's notes and forgets the keys whose tickets are written.
 * state_of() tells from those numbers what became of a save. open() creates the writer only when
 * the file can be written; without one the same calls work on the map alone, and tickets are still
 * counted.
 */
#include "engine/store/KeyValueStore.h"

#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/store/StoreDatabase.h"
#include "engine/store/StoreWriter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ctime>
#include <system_error>

namespace engine {

namespace {

// Not owned. The destructor resets it when it points to the store being destroyed, so instance()
// does not return a dead one.
KeyValueStore* g_instance = nullptr;

// "20260105-100000" in the device's local time: when the damaged file was found.
std::string damage_stamp() {
    const DateTime now = DateTime::system_local_now();
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", now.year, now.month, now.day, now.hour, now.minute,
                       now.second);
}

// Errors count as "no", and so does a folder that bears the file's name.
bool is_store_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Looks at the link itself, not its target, so a dangling symlink also counts as a name in use.
bool path_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// += extends the file name itself; the / operator would add a path component instead.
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
    // Two damaged files can turn up within one second. The number is added to the plain stamp each
    // time, so the names run ...-100000, ...-100000-2, ...-100000-3.
    for (int n = 2; path_exists(moved_to) || path_exists(with_suffix(moved_to, "-wal")); ++n)
        moved_to = with_suffix(file, fmt::format("{}-{}", base, n));
    // The database goes first: if its rename fails, the three files are still together under their
    // old names. If a later one fails, the result is false although the database has already
    // moved, and moved_to still names it.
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
    // Made at the first call that finds no instance set. Until somebody opens it, it has no writer
    // and keeps its values in memory.
    static KeyValueStore fallback;
    return fallback;
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    close();
    if (g_instance == this)
        g_instance = nullptr;
}

// Ends in one of three states: a writer on the file, the saved values read without a writer, or an
// empty map without a writer. The last two leave m_writer null, which the rest of the class takes
// as "memory only".
StoreOpenResult KeyValueStore::open(const std::filesystem::path& file,
                                    const WalCheckpointerDef& checkpoints) {
    // Has to come before m_path is set, because close() clears the path along with the old values
    // and pending changes.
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
    StoreDatabase::Opened opened = database->open(file);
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
        // The second attempt replaces the first one's outcome and passes through the same checks
        // below, so a fresh file that cannot be opened either still ends in memory, with both
        // messages joined.
        opened = database->open(file);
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
        // Keeps both reasons, since the fallback below reports only this one text.
        opened.message += "; reading it alone failed too: " + read.message;
    }
    if (opened.failure != StoreDatabase::Failure::None)
        return fall_back_to_memory(std::move(result), opened.message);

    for (StoreEntry& entry : opened.entries)
        m_values.insert_or_assign(std::move(entry.key), std::move(entry.value));
    // Everything saved so far went to the file that was closed: saves on this one count on.
    m_written_through = m_forgotten_through = m_next_ticket;
    // The writer takes over the database and is given the last ticket used. Numbers are not reused
    // from file to file: after ticket 5 on the old file, the first save here is 6.
    m_writer = std::make_unique<StoreWriter>(std::move(database), file.string(), checkpoints, m_next_ticket);
    m_recovered = result.recovered;
    result.ok = true;
    return result;
}

// The map is still empty here, as close() left it. A message about a recovered file is kept in
// front of the new one, and moved_to stays in the result.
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

// Does not save: keys changed since the last save() are dropped with the map. The ticket counters
// and the lost range survive, so state_of() can still answer for saves made before the close.
void KeyValueStore::close() {
    if (m_writer) {
        // The order matters: the notes and the final count are read after the writer has stopped
        // and before it is destroyed.
        m_writer->stop();
        log_writer_notes();
        m_written_through = m_writer->written_through();
        // With tickets up to 9 handed out and 7 the last one written, 8 to 9 are recorded as lost.
        if (m_written_through < m_next_ticket) {
            m_lost_from = m_written_through + 1;
            m_lost_through = m_next_ticket;
        }
        m_writer.reset();
    }
    m_in_flight.clear();
    m_in_flight_clear = 0;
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
    // The type must match exactly, with no conversion: an int 3 read through get_float() gives the
    // default, as a missing key does.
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

// The pointer leads into the map, so it must not be kept across delete_key(), delete_all(),
// close() or open().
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

// Marks the key even when the new value equals the old one, so the next save writes it again.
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
    // A dirty key that is no longer in the map is how save() recognises a deletion.
    mark_dirty(key);
}

// Earlier dirty keys are dropped because the clear covers them. Keys set afterwards become dirty
// again and travel in the same batch as the clear flag.
void KeyValueStore::delete_all() {
    m_values.clear();
    m_dirty.clear();
    m_cleared = true;
}

void KeyValueStore::mark_dirty(std::string_view key) {
    // Looking first avoids building a string for a key that is already marked.
    if (m_dirty.find(key) == m_dirty.end())
        m_dirty.emplace(key);
}

StoreSaveResult KeyValueStore::save() {
    // Nothing can be written, but the save still gets its own ticket. It lies above
    // m_written_through, so state_of() answers InMemory rather than Written.
    if (!m_writer) {
        m_dirty.clear();
        m_cleared = false;
        return {true, {}, false, ++m_next_ticket};
    }
    poll();
    // With nothing changed no ticket is used up, and the result carries the previous one, so the
    // caller can still follow the latest save.
    if (m_cleared || !m_dirty.empty()) {
        StoreBatch batch;
        batch.clear = m_cleared;
        batch.ticket = ++m_next_ticket;
        batch.changes.reserve(m_dirty.size());
        for (const std::string& key : m_dirty) {
            auto it = m_values.find(key);
            // The value is taken now, not when it was set: three sets of one key between saves
            // become a single change with the last value. An empty optional means the key was
            // deleted.
            batch.changes.emplace(key, it != m_values.end() ? std::optional<StoreValue>(it->second) : std::nullopt);
            // A newer ticket replaces the older one. A key saved with tickets 4 and 5 therefore
            // stays in flight when 4 is written and leaves only with 5.
            m_in_flight.insert_or_assign(key, batch.ticket);
        }
        if (m_cleared)
            m_in_flight_clear = batch.ticket;
        m_writer->submit(std::move(batch));
        m_dirty.clear();
        m_cleared = false;
    }
    StoreSaveResult result;
    result.ticket = m_next_ticket;
    result.written = m_writer->written_through() >= m_next_ticket;
    // Reports the writer's condition at this moment, so a save can come back not ok because an
    // earlier batch is failing.
    if (m_writer->failing()) {
        result.ok = false;
        result.message = fmt::format("could not save \"{}\": {}; the changes stay queued", m_path.string(),
                                     m_writer->failure());
    }
    return result;
}

void KeyValueStore::poll() {
    if (!m_writer)
        return;
    m_writer->hand_over();
    if (m_writer->has_notes())
        log_writer_notes();
    forget_written();
}

void KeyValueStore::log_writer_notes() {
    for (StoreWriter::Note& note : m_writer->take_notes())
        Log::write(note.level, note.text);
}

void KeyValueStore::forget_written() {
    const std::uint64_t written = m_writer->written_through();
    // Skips the walk over the keys when no further ticket has been written since the last one.
    if (written == m_forgotten_through)
        return;
    m_forgotten_through = written;
    for (auto it = m_in_flight.begin(); it != m_in_flight.end();)
        it = it->second <= written ? m_in_flight.erase(it) : std::next(it);
    // 0 stands for "no clear in flight".
    if (m_in_flight_clear <= written)
        m_in_flight_clear = 0;
}

StoreSaveState KeyValueStore::state_of(std::uint64_t ticket) const {
    // Must be asked first. If 8 to 9 were lost and another file is then opened, m_written_through
    // becomes 9, and the tests below would call them Written.
    if (ticket >= m_lost_from && ticket <= m_lost_through && m_lost_from > 0)
        return StoreSaveState::Lost;
    if (!m_writer)
        return ticket <= m_written_through ? StoreSaveState::Written : StoreSaveState::InMemory;
    if (ticket <= m_writer->written_through())
        return StoreSaveState::Written;
    return m_writer->failing() ? StoreSaveState::Failing : StoreSaveState::Writing;
}

// The result of save() is ignored because the wait decides the answer. False means that something
// was still unwritten at the end of the wait, or that there is no writer.
bool KeyValueStore::flush(std::chrono::milliseconds timeout) {
    (void)save();
    return wait_for_writer(timeout);
}

bool KeyValueStore::wait_for_writer(std::chrono::milliseconds timeout) {
    if (!m_writer)
        return false;
    const bool written = m_writer->flush(timeout);
    // Lets the keys just written leave m_in_flight and logs what the writer noted during the wait.
    poll();
    if (!written)
        log_error("store: the saves of \"{}\" are not all written yet ({})", m_path.string(),
                  m_writer->failing() ? m_writer->failure() : fmt::format("still writing after {} ms", timeout.count()));
    return written;
}

std::string KeyValueStore::write_error() const {
    return m_writer && m_writer->failing() ? m_writer->failure() : std::string();
}

bool KeyValueStore::writer_failing() const {
    return m_writer && m_writer->failing();
}

bool KeyValueStore::has_unsaved_changes() const {
    // Submitted changes count as saved while the writer works, and as unsaved again once it is
    // failing.
    return cleared_since_save() || !m_dirty.empty() || (writer_failing() && !m_in_flight.empty());
}

bool KeyValueStore::cleared_since_save() const {
    return m_cleared || (writer_failing() && m_in_flight_clear > 0);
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
    if (writer_failing()) {
        const std::uint64_t written = m_writer->written_through();
        // Written keys stay in m_in_flight until the next poll(), hence the ticket test. The
        // m_dirty test keeps a key changed again since its save from being listed twice.
        for (const auto& [key, ticket] : m_in_flight)
            if (ticket > written && m_dirty.find(key) == m_dirty.end())
                out.push_back(key);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::uint64_t KeyValueStore::checkpoints_run() const {
    return m_writer ? m_writer->checkpoints_run() : 0;
}

} // namespace engine
