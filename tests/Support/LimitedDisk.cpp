/*
 * Wraps SQLite's default VFS in one that forwards every file call but charges each write's growth
 * of the file against a shared budget. The constructor copies the default VFS, swaps in
 * limitedOpen and a larger per-file size, and registers the copy as the default. limitedOpen lets
 * the real VFS open into the tail of each file and puts limitedMethods in front. The budget, the
 * counters and the saved real VFS sit in one static State.
 */
#include "Support/LimitedDisk.h"

#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

#include <cstring>

namespace {

// room is the bytes the files may still grow by; writes counts every write asked for, and refused
// counts those turned away with SQLITE_FULL.
struct State {
    QMutex mutex;
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    qint64 room = 0;
    int writes = 0;
    int refused = 0;
};

State& state()
{
    static State instance;
    return instance;
}

// The file as the wrapped file system opened it follows this one in the same allocation.
struct LimitedFile {
    sqlite3_file base;
};

// SQLite allocates szOsFile bytes per file: the LimitedFile header comes first, and the wrapped
// file's own structure starts right after it.
sqlite3_file* real(sqlite3_file* file)
{
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<LimitedFile*>(file) + 1);
}

int limitedClose(sqlite3_file* file)
{
    return real(file)->pMethods->xClose(real(file));
}

int limitedRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}

int limitedWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    // If the size cannot be read, the write fails with that code and is not counted.
    sqlite3_int64 size = 0;
    if (const int result = real(file)->pMethods->xFileSize(real(file), &size); result != SQLITE_OK)
        return result;
    // Only bytes past the current end cost room. Example: with a size of 8192, 4096 bytes at
    // offset 6144 grow the file by 2048; with room 1000 the write is refused, with room 5000 the
    // room drops to 2952. Rewriting inside the file costs 0 and passes even with room 0.
    const qint64 growth = qMax<qint64>(0, offset + amount - size);
    {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        ++s.writes;
        if (growth > s.room) {
            ++s.refused;
            return SQLITE_FULL;
        }
        s.room -= growth;
    }
    return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
}

int limitedTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    return real(file)->pMethods->xTruncate(real(file), size);
}

int limitedSync(sqlite3_file* file, int flags)
{
    return real(file)->pMethods->xSync(real(file), flags);
}

int limitedFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return real(file)->pMethods->xFileSize(real(file), size);
}

int limitedLock(sqlite3_file* file, int lock)
{
    return real(file)->pMethods->xLock(real(file), lock);
}

int limitedUnlock(sqlite3_file* file, int lock)
{
    return real(file)->pMethods->xUnlock(real(file), lock);
}

int limitedCheckReservedLock(sqlite3_file* file, int* reserved)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), reserved);
}

int limitedFileControl(sqlite3_file* file, int operation, void* argument)
{
    return real(file)->pMethods->xFileControl(real(file), operation, argument);
}

int limitedSectorSize(sqlite3_file* file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}

int limitedDeviceCharacteristics(sqlite3_file* file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

int limitedShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped)
{
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, mapped);
}

int limitedShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
}

void limitedShmBarrier(sqlite3_file* file)
{
    real(file)->pMethods->xShmBarrier(real(file));
}

int limitedShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

// No memory-mapped reads: every page then comes through xRead.
int limitedFetch(sqlite3_file*, sqlite3_int64, int, void** pointer)
{
    *pointer = nullptr;
    return SQLITE_OK;
}

int limitedUnfetch(sqlite3_file*, sqlite3_int64, void*)
{
    return SQLITE_OK;
}

// Version 3, so SQLite also uses the shared-memory and fetch entries; every entry but write, fetch
// and unfetch forwards to the wrapped file.
const sqlite3_io_methods limitedMethods = {
    3,
    limitedClose,
    limitedRead,
    limitedWrite,
    limitedTruncate,
    limitedSync,
    limitedFileSize,
    limitedLock,
    limitedUnlock,
    limitedCheckReservedLock,
    limitedFileControl,
    limitedSectorSize,
    limitedDeviceCharacteristics,
    limitedShmMap,
    limitedShmLock,
    limitedShmBarrier,
    limitedShmUnmap,
    limitedFetch,
    limitedUnfetch,
};

int limitedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    sqlite3_vfs* wrapped = state().real;
    // SQLite calls xClose on a file whose pMethods is non-null after xOpen. So the wrapper takes
    // methods only when the real open set the real file's, and a real open that left none gets no
    // close forwarded.
    file->pMethods = nullptr;
    const int result = wrapped->xOpen(wrapped, name, real(file), flags, outFlags);
    if (real(file)->pMethods)
        file->pMethods = &limitedMethods;
    return result;
}

}  // namespace

LimitedDisk::LimitedDisk(qint64 room)
{
    State& s = state();
    s.real = sqlite3_vfs_find(nullptr);
    s.vfs = *s.real;
    s.vfs.zName = "limited-disk";
    // Each file gets room for the wrapper header plus the real file's structure behind it.
    s.vfs.szOsFile = int(sizeof(LimitedFile)) + s.real->szOsFile;
    s.vfs.xOpen = limitedOpen;
    s.vfs.pNext = nullptr;
    setRoom(room);
    s.writes = 0;
    s.refused = 0;
    // Passing 1 makes it the default VFS, so connections opened from now on without a named VFS
    // use it.
    sqlite3_vfs_register(&s.vfs, 1);
}

LimitedDisk::~LimitedDisk()
{
    State& s = state();
    // The real VFS becomes the default again before the wrapper is unregistered, so no open after
    // this reaches the wrapper.
    sqlite3_vfs_register(s.real, 1);
    sqlite3_vfs_unregister(&s.vfs);
}

void LimitedDisk::setRoom(qint64 room)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.room = room;
}

int LimitedDisk::writes() const
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.writes;
}

int LimitedDisk::refusedWrites() const
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.refused;
}
