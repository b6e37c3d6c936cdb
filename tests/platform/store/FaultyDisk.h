#pragma once
// A disk that fails on demand: an SQLite file layer over the real one, made the default for the
// test program, that passes everything through until told to refuse writes (with the code a full
// disk, an I/O error or a read-only file gives) or to open files read-only.

#include <sqlite3.h>

#include <cstring>

namespace Testing {

class FaultyDisk {
public:
    // The one instance, installed on first use and kept for the life of the program (stores
    // opened through it may outlive any one test).
    static FaultyDisk& Get() {
        static FaultyDisk disk;
        return disk;
    }

    // 0 lets writes through; otherwise every write and truncation answers this code.
    void FailWrites(int code) { failWrites_ = code; }
    // Files opened from now on are opened read-only, as on a read-only disk.
    void OpenReadOnly(bool on) { readOnly_ = on; }
    void Heal() {
        failWrites_ = 0;
        readOnly_ = false;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    FaultyDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_.iVersion = 2;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.mxPathname = real_->mxPathname;
        vfs_.zName = "faulty-disk";
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int s) { return Real(v)->xDelete(Real(v), n, s); };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* n, int f, int* out) { return Real(v)->xAccess(Real(v), n, f, out); };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int size, char* out) {
            return Real(v)->xFullPathname(Real(v), n, size, out);
        };
        vfs_.xDlOpen = [](sqlite3_vfs* v, const char* n) { return Real(v)->xDlOpen(Real(v), n); };
        vfs_.xDlError = [](sqlite3_vfs* v, int n, char* out) { Real(v)->xDlError(Real(v), n, out); };
        vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* s) { return Real(v)->xDlSym(Real(v), h, s); };
        vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { Real(v)->xDlClose(Real(v), h); };
        vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) { return Real(v)->xRandomness(Real(v), n, out); };
        vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) { return Real(v)->xCurrentTime(Real(v), out); };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) { return Real(v)->xGetLastError(Real(v), n, out); };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) { return Real(v)->xCurrentTimeInt64(Real(v), out); };

        io_.iVersion = 3;
        io_.xClose = [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); };
        io_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); };
        io_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            if (Get().failWrites_) return Get().failWrites_;
            return R(f)->pMethods->xWrite(R(f), b, n, o);
        };
        io_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (Get().failWrites_) return Get().failWrites_;
            return R(f)->pMethods->xTruncate(R(f), size);
        };
        io_.xSync = [](sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); };
        io_.xFileSize = [](sqlite3_file* f, sqlite3_int64* out) { return R(f)->pMethods->xFileSize(R(f), out); };
        io_.xLock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); };
        io_.xUnlock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); };
        io_.xCheckReservedLock = [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); };
        io_.xFileControl = [](sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); };
        io_.xSectorSize = [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); };
        io_.xDeviceCharacteristics = [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); };
        io_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return R(f)->pMethods->xShmMap(R(f), region, size, extend, out);
        };
        io_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), offset, n, flags); };
        io_.xShmBarrier = [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); };
        io_.xShmUnmap = [](sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); };
        io_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return R(f)->pMethods->xFetch(R(f), o, n, out); };
        io_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); };

        sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
    }

    static sqlite3_vfs* Real(sqlite3_vfs* v) { return static_cast<FaultyDisk*>(v->pAppData)->real_; }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        FaultyDisk& disk = *static_cast<FaultyDisk*>(v->pAppData);
        File* f = reinterpret_cast<File*>(file);
        std::memset(f, 0, sizeof(File));
        f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        if (disk.readOnly_ && (flags & SQLITE_OPEN_READWRITE)) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = disk.real_->xOpen(disk.real_, name, f->real, flags, outFlags);
        // The layer's methods only once the real file is open: SQLite closes what has methods.
        if (f->real->pMethods) f->base.pMethods = &disk.io_;
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods io_{};
    int failWrites_ = 0;
    bool readOnly_ = false;
};

}  // namespace Testing
