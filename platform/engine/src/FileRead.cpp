#include "platform/engine/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace Platform {

namespace {

FileRead Problem(FileReadStatus status, const std::string& path, const std::string& what) {
    FileRead out;
    out.status = status;
    out.problem = path + " " + what;
    return out;
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileRead ReadSmallFile(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, forever.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return Problem(FileReadStatus::Missing, path, "does not exist");
        return Problem(FileReadStatus::Failed, path, std::string("cannot be opened: ") + std::strerror(error));
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        return Problem(FileReadStatus::Failed, path, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return Problem(FileReadStatus::NotRegular, path,
                       S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file");
    }
    const auto tooLarge = [&] {
        return Problem(FileReadStatus::TooLarge, path, "is larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes) return tooLarge();
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t length = 0;
    // The size may change under us: read until the end, one byte past the bound at most.
    for (;;) {
        if (length == bytes.size()) {
            if (bytes.size() > maxBytes) return tooLarge();
            bytes.resize(std::min(maxBytes + 1, bytes.size() + 4096));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + length, bytes.size() - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Problem(FileReadStatus::Failed, path, std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    if (length > maxBytes) return tooLarge();
    bytes.resize(length);
    FileRead out;
    out.status = FileReadStatus::Ok;
    out.bytes = std::move(bytes);
    return out;
}

bool MissingOrRegularFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(info.st_mode);
}

bool IsFifo(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace Platform
