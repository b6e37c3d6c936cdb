#pragma once
// Things other than a small regular file, put where a program expects one of its files.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace Testing {

enum class OddFile {
    Folder,
    Fifo,     // opening it for reading would wait for a writer
    DevZero,  // a link to /dev/zero: endless bytes
    IoError,  // a link to /proc/self/mem: a "regular" file whose first read fails with EIO
    Huge,     // a sparse regular file of 3 GB
};

inline const char* ToString(OddFile kind) {
    switch (kind) {
        case OddFile::Folder: return "folder";
        case OddFile::Fifo: return "fifo";
        case OddFile::DevZero: return "dev_zero";
        case OddFile::IoError: return "io_error";
        case OddFile::Huge: return "huge";
    }
    return "?";
}

// Replaces whatever is at `path` with `kind`.
inline void PutOddFile(const std::filesystem::path& path, OddFile kind) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path.parent_path(), ec);
    switch (kind) {
        case OddFile::Folder: std::filesystem::create_directory(path); break;
        case OddFile::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case OddFile::DevZero: std::filesystem::create_symlink("/dev/zero", path); break;
        case OddFile::IoError: std::filesystem::create_symlink("/proc/self/mem", path); break;
        case OddFile::Huge:
            { std::ofstream touch(path); }
            std::filesystem::resize_file(path, 3ull << 30);
            break;
    }
}

}  // namespace Testing
