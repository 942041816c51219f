#pragma once

#include <sqlite3.h>

// A file of a file-system layer (VFS) put in front of SQLite's own for Unix.
// The layer's xOpen opens `below` in the memory that follows its own part
// (szOsFile is the layer's size plus the size below) and sets base.pMethods
// to methodsOf<Calls>() once the file below has methods.
struct LayerFile
{
    sqlite3_file base;
    sqlite3_file* below;
};

inline sqlite3_file* fileBelow(sqlite3_file* file)
{
    return reinterpret_cast<LayerFile*>(file)->below;
}

// Every call of a file passed on to the file below. A layer derives from it
// and hides the calls it makes its own.
struct PassOn
{
    static int xClose(sqlite3_file* f) { return fileBelow(f)->pMethods->xClose(fileBelow(f)); }
    static int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
    {
        return fileBelow(f)->pMethods->xRead(fileBelow(f), b, n, o);
    }
    static int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
    {
        return fileBelow(f)->pMethods->xWrite(fileBelow(f), b, n, o);
    }
    static int xTruncate(sqlite3_file* f, sqlite3_int64 size)
    {
        return fileBelow(f)->pMethods->xTruncate(fileBelow(f), size);
    }
    static int xSync(sqlite3_file* f, int flags) { return fileBelow(f)->pMethods->xSync(fileBelow(f), flags); }
    static int xFileSize(sqlite3_file* f, sqlite3_int64* size)
    {
        return fileBelow(f)->pMethods->xFileSize(fileBelow(f), size);
    }
    static int xLock(sqlite3_file* f, int lock) { return fileBelow(f)->pMethods->xLock(fileBelow(f), lock); }
    static int xUnlock(sqlite3_file* f, int lock) { return fileBelow(f)->pMethods->xUnlock(fileBelow(f), lock); }
    static int xCheckReservedLock(sqlite3_file* f, int* out)
    {
        return fileBelow(f)->pMethods->xCheckReservedLock(fileBelow(f), out);
    }
    static int xFileControl(sqlite3_file* f, int op, void* arg)
    {
        return fileBelow(f)->pMethods->xFileControl(fileBelow(f), op, arg);
    }
    static int xSectorSize(sqlite3_file* f) { return fileBelow(f)->pMethods->xSectorSize(fileBelow(f)); }
    static int xDeviceCharacteristics(sqlite3_file* f)
    {
        return fileBelow(f)->pMethods->xDeviceCharacteristics(fileBelow(f));
    }
    static int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
    {
        return fileBelow(f)->pMethods->xShmMap(fileBelow(f), region, size, extend, out);
    }
    static int xShmLock(sqlite3_file* f, int offset, int n, int flags)
    {
        return fileBelow(f)->pMethods->xShmLock(fileBelow(f), offset, n, flags);
    }
    static void xShmBarrier(sqlite3_file* f) { fileBelow(f)->pMethods->xShmBarrier(fileBelow(f)); }
    static int xShmUnmap(sqlite3_file* f, int remove)
    {
        return fileBelow(f)->pMethods->xShmUnmap(fileBelow(f), remove);
    }
    static int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out)
    {
        return fileBelow(f)->pMethods->xFetch(fileBelow(f), o, n, out);
    }
    static int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p)
    {
        return fileBelow(f)->pMethods->xUnfetch(fileBelow(f), o, p);
    }
};

// The methods of a layer's files (version 3, as the Unix layer's own).
template <class Calls>
const sqlite3_io_methods* methodsOf()
{
    static const sqlite3_io_methods methods = {
        3,
        Calls::xClose,
        Calls::xRead,
        Calls::xWrite,
        Calls::xTruncate,
        Calls::xSync,
        Calls::xFileSize,
        Calls::xLock,
        Calls::xUnlock,
        Calls::xCheckReservedLock,
        Calls::xFileControl,
        Calls::xSectorSize,
        Calls::xDeviceCharacteristics,
        Calls::xShmMap,
        Calls::xShmLock,
        Calls::xShmBarrier,
        Calls::xShmUnmap,
        Calls::xFetch,
        Calls::xUnfetch,
    };
    return &methods;
}
