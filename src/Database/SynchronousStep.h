#pragma once

#include "Platform/Backend/Step.h"

// A step that the person waits for, such as the whole log-in or the finds of a refresh: its backend calls share
// one deadline and fail at once after one has failed to reach the server, and the pointer shows that the
// application is busy while it lasts. Held on the main thread's stack; steps inside it share its deadline.
class SynchronousStep {
public:
    SynchronousStep();
    ~SynchronousStep();
    SynchronousStep(const SynchronousStep&) = delete;
    SynchronousStep& operator=(const SynchronousStep&) = delete;

private:
    backend::Step m_step;
    bool m_busyPointer = false;
};
