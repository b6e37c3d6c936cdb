#pragma once
// Direct access to store files, as an editor, another program or a damaged disk would leave them.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace Testing {

using Rows = std::vector<std::vector<std::string>>;

// Runs `sql` on the file with a connection of its own; every value comes back as text.
inline Rows Sql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    Rows rows;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    char* error = nullptr;
    auto collect = [](void* out, int n, char** values, char**) {
        auto& r = *static_cast<Rows*>(out);
        r.emplace_back();
        for (int i = 0; i < n; ++i) r.back().emplace_back(values[i] ? values[i] : "NULL");
        return 0;
    };
    if (sqlite3_exec(db, sql.c_str(), collect, &rows, &error) != SQLITE_OK) {
        ADD_FAILURE() << "SQL failed on " << file << ": " << (error ? error : "?") << "\n  " << sql;
    }
    sqlite3_free(error);
    sqlite3_close(db);
    return rows;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::size_t LinesAt(const Platform::Logger& log, Platform::LogLevel level) {
    const auto& lines = log.Lines();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const Platform::LogLine& l) { return l.level == level; }));
}

// Names of the files in a folder, sorted.
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs write(0), write(1), ... in a forked child, which reports each index once its write has
// returned true, and kills the child with SIGKILL once `killAfter` indices have come back.
// Returns the reported indices in order; a child that died otherwise is a test failure.
inline std::vector<int> WritesUntilKilled(std::size_t killAfter, const std::function<bool(int)>& write) {
    std::vector<int> reported;
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return reported;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return reported;
    }
    if (child == 0) {
        ::close(fds[0]);
        for (int i = 0;; ++i) {
            if (!write(i)) ::_exit(2);
            if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
        }
    }
    ::close(fds[1]);
    std::string pending;
    bool killed = false;
    for (;;) {
        char buffer[512];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        while (pending.size() >= sizeof(int)) {
            int index = 0;
            std::memcpy(&index, pending.data(), sizeof index);
            pending.erase(0, sizeof index);
            reported.push_back(index);
        }
        if (!killed && reported.size() >= killAfter) {
            ::kill(child, SIGKILL);
            killed = true;
        }
    }
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        ADD_FAILURE() << "the writer ended before the kill (status " << status << ")";
    }
    return reported;
}

}  // namespace Testing
