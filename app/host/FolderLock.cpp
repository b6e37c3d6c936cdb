#include "host/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Host {

namespace {

// The holder's process id as it wrote it, or "" when the file holds none (a holder that has only
// just taken the lock, or an edited file).
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string id(text, static_cast<std::size_t>(n));
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return {};
    return id;
}

}  // namespace

std::optional<FolderLock> FolderLock::Take(const std::string& folder, std::string& why) {
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    // Non-blocking, so a FIFO in its place cannot hang the start; not followed through a link.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        why = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        why = "the lock file " + path + " is not a regular file";
        return std::nullopt;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const std::string holder = HolderOf(fd);
            why = "the data folder " + folder + " is in use by another running game" +
                  (holder.empty() ? std::string() : " (process " + holder + ")") +
                  "; only one game at a time may play on a data folder";
        } else {
            why = "cannot lock " + path + ": " + std::strerror(error);
        }
        ::close(fd);
        return std::nullopt;
    }
    // Who holds it, for the next program's line; the lock holds whether or not this lands.
    const std::string id = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, id.data(), id.size(), 0);
    }
    return FolderLock(fd);
}

bool FolderLock::Gone() const {
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 && info.st_nlink == 0;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() {
    // Closing the only descriptor of the open file lets the lock go.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace Host
