#pragma once

// Shortens the synchronous step's deadline while it lives, so that a test of a server that never answers does not
// wait the whole of the real one.
class ShortStepDeadline {
public:
    ShortStepDeadline();
    ~ShortStepDeadline();
    ShortStepDeadline(const ShortStepDeadline&) = delete;
    ShortStepDeadline& operator=(const ShortStepDeadline&) = delete;

private:
    int m_before;
};
