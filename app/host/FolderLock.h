#pragma once
// The data folder's owner: a lock on "<folder>/plumvale.lock", held from Take to the holder's end.
// The kernel lets go of it when the process ends, however it ends, so a killed game never leaves
// its folder locked. The lock belongs to the open file, not to the process: a second Take in the
// same process is refused too.

#include <optional>
#include <string>

namespace Host {

class FolderLock {
public:
    inline static constexpr const char* kFileName = "plumvale.lock";

    // The lock, or nullopt with why it could not be had in `why`: another running game holds it
    // (naming its process when the file says), or the lock file cannot be made or used.
    static std::optional<FolderLock> Take(const std::string& folder, std::string& why);

    // True once the lock file is no longer in the folder: the folder (or the file) was deleted
    // while the game runs, and nothing it saves from then on will be found again.
    bool Gone() const;

    FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace Host
