// What the script runner needs from the running game. The application implements it; tests can
// implement it over a bare scene.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Node;
class Scene;

using StoredValue = std::variant<int, float, std::string>;

struct RecordedEvent {
    std::string name;
    // Parameters in the order they were sent; integers and texts.
    std::vector<std::pair<std::string, std::variant<long long, std::string>>> params;
};

enum class RunnerPointer { Down, Move, Up };
// Back: the platform's back key (Android's back button, Escape on a desktop).
enum class RunnerAppEvent { Pause, Resume, FocusLost, FocusGained, Quit, Back };

class RunnerHost {
public:
    virtual ~RunnerHost() = default;

    // Starts the game from its start scene; false when it cannot (the reason is logged).
    virtual bool boot() = 0;
    // Quits the game (the quit notification, then everything in memory is torn down).
    virtual void shutdown() = 0;
    virtual bool booted() const = 0;
    virtual Scene* scene() = 0;
    virtual void step_frame(double dt) = 0;
    virtual void app_event(RunnerAppEvent e) = 0;

    // Pointer input in reference canvas units (origin bottom-left, y up).
    virtual void pointer(RunnerPointer phase, Vec2 canvas_point) = 0;
    // The centre of a node's rectangle in canvas units.
    virtual Vec2 canvas_center(const Node* node) = 0;
    // The node's Text, or the first Text among its descendants.
    virtual std::optional<std::string> text_of(const Node* node) = 0;
    // Active in the hierarchy and an effective alpha above 0.
    virtual bool shown(const Node* node) = 0;
    virtual float effective_alpha(const Node* node) = 0;

    virtual std::optional<StoredValue> store_get(const std::string& key) = 0;
    virtual void store_set(const std::string& key, const StoredValue& value) = 0; // and save
    virtual void store_delete(const std::string& key) = 0;                      // and save
    // Whether the last store_set or store_delete reached the file (false for a store in memory
    // or a save that failed): only such a save survives the process.
    virtual bool store_last_save_written() { return true; }
    // The store's writer has not finished with that save yet: ask again after a frame.
    virtual bool store_last_save_pending() { return false; }
    virtual std::vector<std::pair<std::string, StoredValue>> store_all() = 0;
    // The keys changed since the last save; none when the host cannot tell (everything was
    // deleted since, or the host keeps no such record).
    virtual std::optional<std::vector<std::string>> store_unsaved_keys() { return std::nullopt; }
    // Drops the store's memory and opens it again from its file, as a new process would find it
    // (the game must not be running). False when no file backs the store.
    virtual bool reopen_store() { return false; }

    virtual std::vector<RecordedEvent> events() = 0;
    virtual bool screenshot(const std::filesystem::path& png) = 0;
    // The colour of one pixel of the current frame, in canvas units (origin bottom-left); none
    // without a renderer.
    virtual std::optional<Color> pixel(Vec2 canvas_point) = 0;
    // Instantiates a layout file into the running scene (tests and tools); false when rejected.
    virtual bool add_layout(const std::filesystem::path& file) = 0;
    // Seeds the game's random sources as --seed does, for the next boot; false when the host
    // cannot.
    virtual bool reseed(std::uint64_t /*seed*/) { return false; }
    // The seed the session started from (the first line of a replay); none when the host does
    // not know it.
    virtual std::optional<std::uint64_t> session_seed() { return std::nullopt; }

    // A journal of the session from now on, in the commands of a recording (SessionRecorder):
    // the monkey keeps one for its failure replay. False when the host keeps none.
    virtual bool start_journal() { return false; }
    // The journal's lines since the last take.
    virtual std::string take_journal() { return {}; }
    // Ends the journal; returns its last lines.
    virtual std::string stop_journal() { return {}; }
};

} // namespace engine
