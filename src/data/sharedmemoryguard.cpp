#include "data/sharedmemoryguard.h"

#include "data/sqlitelayer.h"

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
    LayerFile layer;
    std::string* shmPath; // main database files only
    int shmFd;            // opened on the first mapping; -1 when not (yet)
};

GuardedFile* guarded(sqlite3_file* file)
{
    return reinterpret_cast<GuardedFile*>(file);
}

void closeShm(GuardedFile* f)
{
    if (f->shmFd >= 0)
        ::close(f->shmFd);
    f->shmFd = -1;
}

struct Guard : PassOn
{
    static int xClose(sqlite3_file* file)
    {
        GuardedFile* f = guarded(file);
        closeShm(f);
        delete f->shmPath;
        f->shmPath = nullptr;
        return PassOn::xClose(file);
    }

    static int xShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
    {
        const int rc = PassOn::xShmMap(file, region, size, extend, out);
        GuardedFile* f = guarded(file);
        if (rc != SQLITE_OK || !*out || !f->shmPath)
            return rc;
        if (f->shmFd < 0)
            f->shmFd = ::open(f->shmPath->c_str(), O_RDWR | O_CLOEXEC);
        // A file SQLite may not write is mapped read-only: reading a hole
        // needs no room on disk.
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

    static int xShmUnmap(sqlite3_file* file, int remove)
    {
        closeShm(guarded(file));
        return PassOn::xShmUnmap(file, remove);
    }
};

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    GuardedFile* f = guarded(file);
    f->layer.below = reinterpret_cast<sqlite3_file*>(f + 1);
    f->layer.below->pMethods = nullptr;
    f->shmPath = nullptr;
    f->shmFd = -1;
    const int rc = below->xOpen(below, name, f->layer.below, flags, outFlags);
    if (!f->layer.below->pMethods) {
        f->layer.base.pMethods = nullptr;
        return rc;
    }
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_MAIN_DB))
        f->shmPath = new std::string(std::string(name) + "-shm");
    f->layer.base.pMethods = methodsOf<Guard>();
    return rc;
}

} // namespace

void guardSharedMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static sqlite3_vfs vfs;
        // The calls passed on are those of SQLite's own layer for Unix;
        // another one is left as it is.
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
