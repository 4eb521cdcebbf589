#pragma once

#include <QtGlobal>

// While it lives, the SQLite files opened from then on sit on a disk with a given room left: a write that would
// make the files grow by more than the room fails as on a full disk ("database or disk is full"). Connections
// opened meanwhile must be closed before it goes. One at a time.
class LimitedDisk {
public:
    explicit LimitedDisk(qint64 room);
    ~LimitedDisk();
    LimitedDisk(const LimitedDisk&) = delete;
    LimitedDisk& operator=(const LimitedDisk&) = delete;

    void setRoom(qint64 room);
    // The writes asked of the files so far, the refused ones among them.
    int writes() const;
    int refusedWrites() const;
};
