/*
 * Reads a whole file into memory under a byte cap, refusing anything that isn't a regular file.
 * The checks run from cheap to costly: type, then size, then opening and reading, so a refused
 * file is never opened or given a buffer. Failures come back in `error`, worded to follow the
 * file's name, with `text` left empty. The remaining functions supply the cap for each kind of
 * file and the words for the messages.
 */
#include "engine/core/FileRead.h"

#include <fmt/format.h>

#include <fstream>

namespace engine {

std::uintmax_t file_size_cap(FileKind kind) {
    switch (kind) {
    case FileKind::Settings:
        return 1u << 20;
    case FileKind::Script:
        return 8u << 20;
    case FileKind::Layout:
        return 8u << 20;
    case FileKind::Config:
        return 4u << 20;
    case FileKind::Identifier:
        return 4u << 10;
    case FileKind::Atlas:
        return 4u << 20;
    }
    // Reached only by a value outside the enumerators. With no default label above, compilers can
    // warn when a new kind lacks its case.
    return 1u << 20;
}

const char* to_string(FileKind kind) {
    switch (kind) {
    case FileKind::Settings:
        return "settings file";
    case FileKind::Script:
        return "script";
    case FileKind::Layout:
        return "layout";
    case FileKind::Config:
        return "configuration file";
    case FileKind::Identifier:
        return "id file";
    case FileKind::Atlas:
        return "atlas";
    }
    return "file";
}

std::string describe_size(std::uintmax_t bytes) {
    constexpr std::uintmax_t kib = 1024, mib = kib * 1024, gib = mib * 1024;
    // Exact multiples print without a decimal, others with one: 1048576 is "1 MiB", 1536 is "1.5
    // KiB". A file one byte over a 1 MiB cap therefore reads "1.0 MiB" beside "1 MiB".
    auto scaled = [](std::uintmax_t value, std::uintmax_t unit, const char* name) {
        if (value % unit == 0)
            return fmt::format("{} {}", value / unit, name);
        return fmt::format("{:.1f} {}", static_cast<double>(value) / static_cast<double>(unit), name);
    };
    if (bytes >= gib)
        return scaled(bytes, gib, "GiB");
    if (bytes >= mib)
        return scaled(bytes, mib, "MiB");
    if (bytes >= kib)
        return scaled(bytes, kib, "KiB");
    return fmt::format("{} bytes", bytes);
}

namespace {

const char* describe_type(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
    case file_type::directory:
        return "is a folder, not a file";
    case file_type::fifo:
        return "is a pipe, not a file";
    case file_type::socket:
        return "is a socket, not a file";
    case file_type::character:
    case file_type::block:
        return "is a device, not a file";
    case file_type::not_found:
        return "does not exist";
    default:
        return "is not a regular file";
    }
}

} // namespace

FileText read_text_file(const std::filesystem::path& file, std::uintmax_t max_bytes) {
    FileText out;
    std::error_code ec;
    // status() follows links, so a link to /dev/zero is seen as the device it names. Nothing is
    // opened before this check: opening a pipe would wait for a writer.
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    // A missing file may set `ec` as well; it is let through so that the type check words it as
    // "does not exist".
    if (ec && status.type() != std::filesystem::file_type::not_found) {
        out.error = "cannot be read: " + ec.message();
        return out;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        out.error = describe_type(status.type());
        return out;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        out.error = "cannot be read: " + ec.message();
        return out;
    }
    if (size > max_bytes) {
        out.error = fmt::format("is {}, larger than the {} allowed", describe_size(size), describe_size(max_bytes));
        return out;
    }

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out.error = "cannot be opened";
        return out;
    }
    // A file that grows while it is read is still bounded by the cap.
    out.text.resize(static_cast<std::size_t>(size));
    in.read(out.text.data(), static_cast<std::streamsize>(size));
    // The file may have shrunk since its size was taken, so the text is cut to the bytes that
    // came.
    out.text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        out.text.clear();
        out.error = "cannot be read";
        return out;
    }
    char more[4096];
    // The loop tests gcount, not the stream, because a short last block sets the fail bit yet
    // still holds data. With 5000 extra bytes the passes get 4096, then 904, then 0.
    while (in.read(more, sizeof more), in.gcount() > 0) {
        // Tested before appending, so the text never exceeds the cap, while a file of exactly
        // `max_bytes` passes. Clearing the text keeps a partial file from reaching the caller.
        if (out.text.size() + static_cast<std::size_t>(in.gcount()) > max_bytes) {
            out.text.clear();
            out.error = fmt::format("grew past the {} allowed while it was read", describe_size(max_bytes));
            return out;
        }
        out.text.append(more, static_cast<std::size_t>(in.gcount()));
    }
    return out;
}

} // namespace engine
