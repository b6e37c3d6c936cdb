#include "Checkpointer.h"

#include <sqlite3.h>

#include <algorithm>

namespace Platform::StoreSql {

namespace {

// Past eight times the copy size, the writer copies itself.
constexpr int kCopyNowTimes = 8;

}  // namespace

Checkpointer::Checkpointer(std::string file, int pageSize)
    : file_(std::move(file)),
      copyFrames_(std::max(16, kCopyBytes / std::max(pageSize, 512))),
      copyNowFrames_(kCopyNowTimes * copyFrames_) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

int Checkpointer::Committed(void* self, sqlite3* db, const char* schema, int frames) {
    auto& checkpointer = *static_cast<Checkpointer*>(self);
    if (frames >= checkpointer.copyNowFrames_) {
        // The thread's copy holds the log's copy lock: once it is done, this one finishes the
        // log, so that the next write starts it again from the top.
        checkpointer.WaitIdle();
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (frames >= checkpointer.copyFrames_) {
        checkpointer.Request();
    }
    return SQLITE_OK;
}

void Checkpointer::Request() {
    {
        std::lock_guard lock(mutex_);
        if (requested_) return;
        requested_ = true;
    }
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Run(); });
    } else {
        wake_.notify_one();
    }
}

void Checkpointer::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !copying_; });
}

void Checkpointer::Run() {
    sqlite3* db = nullptr;
    // Its own connection: one connection is never used by two threads at once.
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;  // the writer's own copies keep the log bounded
    } else if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A first read is what finds the log; until one works, the copies are the writer's.
        sqlite3_close_v2(db);
        db = nullptr;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return requested_ || stopping_; });
        if (stopping_) break;
        requested_ = false;  // a commit during the copy asks for the next one
        copying_ = true;
        lock.unlock();
        // Passive: it copies what no reader still needs and never waits for a lock; another
        // program's lock just leaves the copy to the next request.
        if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        copying_ = false;
        idle_.notify_all();
    }
    lock.unlock();
    if (db) sqlite3_close_v2(db);
}

}  // namespace Platform::StoreSql
