// The vocabulary of the key-value store: the three kinds of value, one listed entry, the results
// of opening and saving that callers must look at, and the checkpoint settings.
#pragma once

#include <chrono>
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
    bool ok = true;
    std::string message;
    // Every change is in the file: false for a store in memory, which keeps them only until the
    // process ends, and for a failed save.
    bool written = true;
};

// When the background thread copies the write-ahead log back into the database file.
struct WalCheckpointerDef {
    // The log is copied back once it holds this many pages (4 KB each, one per small save).
    int frames_per_checkpoint = 1000;
    // Saves that never reach that size are copied back after this much quiet time.
    std::chrono::milliseconds idle_interval{2000};
};

} // namespace engine
