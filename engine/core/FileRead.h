// Reading a whole file of outside data: only regular files, and never more than a cap that fits
// the kind of file, so a device, a pipe or a huge file named by mistake is refused, not read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

enum class FileKind {
    Settings,      // settings.json and the files given with --settings
    Script,        // runner scripts
    Layout,        // layout templates and other JSON resources
    Config,        // the game's configuration assets
    Identifier,    // small id files kept in the data folder (the advertising id)
    Atlas,         // sprite atlas indexes
};

// The largest file of this kind that is read, in bytes.
std::uintmax_t file_size_cap(FileKind kind);
// "settings", "script", ...: for messages.
const char* to_string(FileKind kind);

struct FileText {
    std::string text;
    // Empty when the file was read; otherwise why it was refused or could not be read, written to
    // follow the file's name: "is a folder, not a file", "is larger than the 1 MiB a settings file
    // may have (3.2 GiB)".
    std::string error;

    bool ok() const { return error.empty(); }
};

// Reads the file whole when it is a regular file (a link to one counts) no larger than the cap.
FileText read_text_file(const std::filesystem::path& file, std::uintmax_t max_bytes);
inline FileText read_text_file(const std::filesystem::path& file, FileKind kind) {
    return read_text_file(file, file_size_cap(kind));
}

// "1 MiB", "512 KiB", "300 bytes".
std::string describe_size(std::uintmax_t bytes);

} // namespace engine
