#pragma once

#include <sqlite3.h>

// A disk that takes no more bytes, as SQLite sees it: while a FullDisk lives,
// every write SQLite makes to a file fails as it does on a full disk
// (SQLITE_FULL), in this process and for every connection, Qt's included.
// It works through a file-system layer (VFS) of SQLite's, put in front of
// the default one on first use and passing everything through meanwhile.
class FullDisk
{
public:
    FullDisk()
    {
        install();
        full() = true;
    }
    ~FullDisk() { full() = false; }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Files SQLite opened before are not seen: call before opening the
    // database that is to find the disk full.
    static void install()
    {
        static sqlite3_vfs vfs;
        if (below())
            return;
        below() = sqlite3_vfs_find(nullptr);
        vfs = *below();
        vfs.zName = "korvan-test-full-disk";
        vfs.szOsFile = int(sizeof(File)) + below()->szOsFile;
        vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
            File* f = reinterpret_cast<File*>(file);
            f->real = reinterpret_cast<sqlite3_file*>(f + 1);
            f->real->pMethods = nullptr;
            const int rc = below()->xOpen(below(), name, f->real, flags, outFlags);
            f->base.pMethods = f->real->pMethods ? methods() : nullptr;
            return rc;
        };
        sqlite3_vfs_register(&vfs, 1);
    }

private:
    struct File
    {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static bool& full()
    {
        static bool value = false;
        return value;
    }
    static sqlite3_vfs*& below()
    {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static const sqlite3_io_methods* methods()
    {
        static const sqlite3_io_methods io = {
            3,
            [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return full() ? SQLITE_FULL : real(f)->pMethods->xWrite(real(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
            [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
            [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
            [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
            [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
                return real(f)->pMethods->xFetch(real(f), o, n, out);
            },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
        };
        return &io;
    }
};
