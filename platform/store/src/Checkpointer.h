#pragma once
// Copies a store's write-ahead log back into its file on a thread of its own, so that the game's
// writes only append to the log. The copy (reads, writes and two syncs) grows with what was
// written since the last one, and a large record written often would make the main thread wait
// on it every few saves. Commits are untouched: what a write has committed is in the log either
// way, and the copy is one SQLite makes safe against a kill at any point.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace Platform::StoreSql {

class Checkpointer {
public:
    // The log's length at which it is copied: SQLite's own default, 1,000 pages of 4 kB.
    static constexpr int kCopyBytes = 1000 * 4096;

    // `pageSize`: the file's, so that the log is copied back after as many bytes whatever its pages.
    Checkpointer(std::string file, int pageSize);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // To be installed on the store's connection (sqlite3_wal_hook, with this as its argument):
    // after each commit, asks for a copy once the log is long enough, and makes one at once when
    // the thread has fallen far behind.
    static int Committed(void* self, sqlite3* db, const char* schema, int frames);

private:
    void Request();
    void WaitIdle();
    void Run();

    std::string file_;
    int copyFrames_;     // log pages after which the thread copies
    int copyNowFrames_;  // and after which the writer does, the thread having fallen far behind
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool requested_ = false;
    bool copying_ = false;
    bool stopping_ = false;
    std::thread thread_;  // started by the first request
};

}  // namespace Platform::StoreSql
