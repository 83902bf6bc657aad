#pragma once
// A disk that can be made to refuse writes, for SQLite: while it is installed, every database
// opened goes through it, and while it is full every write fails with SQLITE_FULL ("database or
// disk is full") as a file system without free space answers. Reads and everything else pass to
// the system's own VFS. One at a time; it uninstalls itself when it goes out of scope.
//
//     bac::test::FaultyDisk disk;          // before the store opens its database
//     disk.set_full(true);                 // the next write fails
//     disk.set_full(false);                // and writes work again

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace bac::test {

class FaultyDisk {
  public:
    FaultyDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        if (!real_ || instance() != nullptr) {
            throw std::logic_error("FaultyDisk: no system VFS, or one installed already");
        }
        vfs_ = *real_;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.zName = "bac-faulty-disk";
        vfs_.pAppData = this;
        vfs_.xOpen = &open;
        std::memset(&io_, 0, sizeof io_);
        io_.iVersion = 3;
        io_.xClose = [](sqlite3_file* f) {
            const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
            f->pMethods = nullptr;
            return rc;
        };
        io_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), p, n, at);
        };
        io_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            if (instance()->full_.load()) {
                return SQLITE_FULL;
            }
            return real(f)->pMethods->xWrite(real(f), p, n, at);
        };
        io_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        io_.xSync = [](sqlite3_file* f, int flags) {
            return real(f)->pMethods->xSync(real(f), flags);
        };
        io_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        io_.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
        io_.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
        io_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        io_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        io_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        io_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        io_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        };
        io_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        io_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        io_.xShmUnmap = [](sqlite3_file* f, int drop) {
            return real(f)->pMethods->xShmUnmap(real(f), drop);
        };
        io_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return real(f)->pMethods->xFetch(real(f), at, n, out);
        };
        io_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return real(f)->pMethods->xUnfetch(real(f), at, p);
        };
        instance() = this;
        if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) {
            instance() = nullptr;
            throw std::runtime_error("FaultyDisk: cannot register the VFS");
        }
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        instance() = nullptr;
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void set_full(bool full) { full_.store(full); }

  private:
    // Our file is the real one's, prefixed with our methods.
    struct File {
        sqlite3_file base;
    };
    static sqlite3_file* real(sqlite3_file* f) {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
    }
    static FaultyDisk*& instance() {
        static FaultyDisk* current = nullptr;
        return current;
    }
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out) {
        auto* self = static_cast<FaultyDisk*>(vfs->pAppData);
        f->pMethods = nullptr;
        const int rc = self->real_->xOpen(self->real_, name, real(f), flags, out);
        if (rc == SQLITE_OK) {
            f->pMethods = &self->io_;
        }
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods io_{};
    std::atomic<bool> full_{false};
};

}  // namespace bac::test
