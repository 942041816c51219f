#pragma once

#include "data/sqlitelayer.h"

#include <sqlite3.h>

// A disk that takes no more bytes, as SQLite sees it: while a FullDisk lives,
// every write SQLite makes to a file fails as it does on a full disk
// (SQLITE_FULL), in this process and for every connection, Qt's included.
// It works through a file-system layer of SQLite's, put in front of the
// default one and passing everything on meanwhile.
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
        vfs.szOsFile = int(sizeof(LayerFile)) + below()->szOsFile;
        vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
            LayerFile* f = reinterpret_cast<LayerFile*>(file);
            f->below = reinterpret_cast<sqlite3_file*>(f + 1);
            f->below->pMethods = nullptr;
            const int rc = below()->xOpen(below(), name, f->below, flags, outFlags);
            f->base.pMethods = f->below->pMethods ? methodsOf<Calls>() : nullptr;
            return rc;
        };
        sqlite3_vfs_register(&vfs, 1);
    }

private:
    struct Calls : PassOn
    {
        static int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
        {
            return full() ? SQLITE_FULL : PassOn::xWrite(f, b, n, o);
        }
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
};
