#pragma once
// Reading a small file whole, bounded and without waiting: what the game keeps in its data folder
// and the files it is given may be replaced by anything (a FIFO, a device such as /dev/zero, a
// folder, a huge file), and none of that may hang the game, fill its memory or throw.
//
//   const auto file = ReadSmallFile(path, 1 << 20);
//   if (file.status == FileReadStatus::Missing) return Defaults();
//   if (!file) { Debug::LogError("Thing: " + file.problem + "; ..."); return Defaults(); }
//   Parse(file.bytes);

#include <cstddef>
#include <string>

namespace Platform {

enum class FileReadStatus {
    Ok,
    Missing,     // no such file (nor folder)
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,    // longer than the bound
    Failed,      // cannot be opened or read (permissions, an I/O error)
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;    // the whole file when Ok, else empty
    std::string problem;  // when not Ok: what is wrong, naming the file ("/x/a.bin is not a regular file")
    explicit operator bool() const { return status == FileReadStatus::Ok; }
};

// Reads `path` (symbolic links followed) when it is a regular file of at most `maxBytes` bytes.
// The file is opened without blocking, so a FIFO is reported, never waited on.
FileRead ReadSmallFile(const std::string& path, std::size_t maxBytes);

// True when `path` is missing or names a regular file (links followed): what may be opened as a
// file without risk of blocking on a FIFO or device.
bool MissingOrRegularFile(const std::string& path);

// True when `path` names a FIFO (links followed): opening it to write waits for a reader.
bool IsFifo(const std::string& path);

}  // namespace Platform
