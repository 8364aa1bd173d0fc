// The vocabulary of the key-value store: the three kinds of value, one listed entry, the results
// of opening and saving that callers must look at, and the checkpoint settings.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

enum class StoreKind { Int, Float, Text };

// The kind's name as the database's kind column holds it: "int", "float" or "text".
std::string_view to_string(StoreKind kind);

// Alternatives in the order of StoreKind, so value.index() is the kind.
using StoreValue = std::variant<int, float, std::string>;

inline StoreKind kind_of(const StoreValue& value) {
    return static_cast<StoreKind>(value.index());
}

struct StoreEntry {
    std::string key;
    StoreKind kind = StoreKind::Int;
    StoreValue value;

    bool operator==(const StoreEntry&) const = default;
};

struct [[nodiscard]] StoreOpenResult {
    // A database file backs the store. When false the store runs in memory and saves nothing.
    bool ok = false;
    // The file was damaged: it was moved to `moved_to` (with its -wal and -shm) and the store
    // started empty.
    bool recovered = false;
    std::filesystem::path moved_to;
    // The file could not be written but was read: its values are in the store, which runs in
    // memory (ok is false) and saves nothing.
    bool read_only = false;
    // What went wrong; empty when the file opened cleanly.
    std::string message;
};

struct [[nodiscard]] StoreSaveResult {
    // False while the writer cannot write the file (the error is in `message`): the changes stay
    // queued and are tried again.
    bool ok = true;
    std::string message;
    // Every change is already in the file. A save hands its changes to the writer thread and
    // returns at once, so this is true only when nothing was waiting; false for a store in memory,
    // which keeps changes only until the process ends.
    bool written = true;
    // This save's number: KeyValueStore::state_of(ticket) tells when it has reached the file.
    std::uint64_t ticket = 0;
};

// Where one save stands.
enum class StoreSaveState {
    Written, // in the file: it survives the process being killed
    Writing, // queued for the writer thread
    Failing, // the writer's last attempt failed; it is kept and tried again
    Lost,    // the store was closed while the disk failed: it never reached the file
    InMemory // the store runs in memory: it lasts until the process ends
};

// When the writer thread looks for saves and copies the write-ahead log back into the database file.
struct WalCheckpointerDef {
    // The log is copied back once it holds this many pages (4 KB each, one per small save).
    int frames_per_checkpoint = 1000;
    // Saves that never reach that size are copied back after this much quiet time; then the
    // writer sleeps until the next save wakes it.
    std::chrono::milliseconds idle_interval{2000};
    // Until then it looks for new saves this often by itself: a save made while it is awake
    // costs the main thread no wake-up (see StoreWriter.h).
    std::chrono::microseconds poll_interval{5000};
};

} // namespace engine
