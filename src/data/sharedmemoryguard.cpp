#include "data/sharedmemoryguard.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

sqlite3_vfs* below = nullptr;

struct GuardedFile
{
    sqlite3_file base;
    sqlite3_file* real;
    std::string* shmPath; // main database files only
    int shmFd;            // opened on the first mapping; -1 when not (yet)
};

GuardedFile* guarded(sqlite3_file* file)
{
    return reinterpret_cast<GuardedFile*>(file);
}

sqlite3_file* real(sqlite3_file* file)
{
    return guarded(file)->real;
}

void closeShm(GuardedFile* f)
{
    if (f->shmFd >= 0)
        ::close(f->shmFd);
    f->shmFd = -1;
}

int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    const int rc = real(file)->pMethods->xShmMap(real(file), region, size, extend, out);
    GuardedFile* f = guarded(file);
    if (rc != SQLITE_OK || !*out || !f->shmPath)
        return rc;
    if (f->shmFd < 0)
        f->shmFd = ::open(f->shmPath->c_str(), O_RDWR | O_CLOEXEC);
    // A file SQLite may not write is mapped read-only: reading a hole needs
    // no room on disk.
    if (f->shmFd < 0)
        return rc;
    if (::fallocate(f->shmFd, 0, off_t(region) * size, size) == 0)
        return rc;
    if (errno == ENOSPC || errno == EDQUOT) {
        *out = nullptr;
        return SQLITE_FULL;
    }
    return rc; // a file system that cannot allocate ahead: as SQLite alone
}

int shmUnmap(sqlite3_file* file, int remove)
{
    closeShm(guarded(file));
    return real(file)->pMethods->xShmUnmap(real(file), remove);
}

int closeFile(sqlite3_file* file)
{
    GuardedFile* f = guarded(file);
    closeShm(f);
    delete f->shmPath;
    f->shmPath = nullptr;
    return f->real->pMethods->xClose(f->real);
}

const sqlite3_io_methods kMethods = {
    3,
    closeFile,
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xWrite(real(f), b, n, o); },
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    shmMap,
    [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    shmUnmap,
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return real(f)->pMethods->xFetch(real(f), o, n, out); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
};

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    GuardedFile* f = guarded(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->real->pMethods = nullptr;
    f->shmPath = nullptr;
    f->shmFd = -1;
    const int rc = below->xOpen(below, name, f->real, flags, outFlags);
    if (!f->real->pMethods) {
        f->base.pMethods = nullptr;
        return rc;
    }
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_MAIN_DB))
        f->shmPath = new std::string(std::string(name) + "-shm");
    f->base.pMethods = &kMethods;
    return rc;
}

} // namespace

void guardSharedMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static sqlite3_vfs vfs;
        // The methods passed on are those of SQLite's own layer for Unix
        // (version 3); another one is left as it is.
        below = sqlite3_vfs_find(nullptr);
        if (!below || std::strcmp(below->zName, "unix") != 0)
            return;
        vfs = *below;
        vfs.zName = "korvan-guarded";
        vfs.szOsFile = int(sizeof(GuardedFile)) + below->szOsFile;
        vfs.xOpen = openFile;
        sqlite3_vfs_register(&vfs, 1);
    });
}
