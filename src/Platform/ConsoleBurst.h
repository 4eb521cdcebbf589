#pragma once

namespace platform {

// While one lives on a thread, that thread's console lines on standard output are written out together when the
// last one goes, rather than each on its own: a refresh writes a line for every meeting it finds.
class ConsoleBurst {
public:
    ConsoleBurst();
    ~ConsoleBurst();
    ConsoleBurst(const ConsoleBurst&) = delete;
    ConsoleBurst& operator=(const ConsoleBurst&) = delete;

    // Whether a burst lives on this thread.
    static bool isOpen();
};

}  // namespace platform
