#pragma once

#include "Database/MeetingWrite.h"

#include <QList>
#include <QString>

#include <functional>

// The meeting writes on their way to the backend, one after another in the order made. A write that cannot
// reach the backend waits, with every write behind it, in a file of the application's data folder per backend
// and user, kept across sign-out and restart; the waiting writes go out in their order when the backend answers
// again: at the next refresh, and on a timer with back-off (which, with nothing waiting, asks whether the
// backend answers and then reloads the lists). The person is told once per outage. Belongs to the main thread.
class MeetingOutbox {
public:
    using Completion = std::function<void(const MeetingWrite::Outcome& outcome)>;

    MeetingOutbox() = delete;

    // Queues the write and starts delivering. The completion runs on the main thread once the write has
    // reached the backend, also when the backend refused it; not while it waits.
    static void submit(const MeetingWrite& write, Completion completion = {});
    // Delivers the signed-in user's waiting writes on this thread, within the caller's step.
    static void deliverNow();
    // Tries the waiting writes, or with none whether the backend answers, now rather than at the timer.
    static void retryNow();
    // A call failed to reach the backend.
    static void noteUnreachable();
    // Before a sign-out from a server: what has not gone out yet waits on disk for the user's next sign-in.
    static void keepForNextSignIn();
    // The server ended the session (a 401): what waits keeps waiting, and the user is signed in again with the
    // saved log-in data; when that is refused they are told once and taken to the log-in screen, and the
    // writes go at their next log-in.
    static void sessionEnded();
    // Takes the person to the log-in screen at the root of the window's stack. The outbox draws nothing: the
    // application installs it at start. Without one, no screen moves.
    using ReturnToLogIn = std::function<void()>;
    static void setReturnToLogIn(ReturnToLogIn returnToLogIn);

    // The current user's writes that wait for the backend, in order.
    static QList<MeetingWrite> waitingWrites();
    // The identifier that a created meeting's placeholder stands for, once its creation has been delivered.
    static std::optional<QString> identifierFor(const QString& placeholder);

    // Forgets what is held in memory, as a new process starts; the files stay.
    static void reset();
};
