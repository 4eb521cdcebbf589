#pragma once

#include <QString>

namespace server {

// The server's warnings of failures. An outage fails every request the same way: each kind of failure is
// written at most once a second, with the number of its repeats left out meanwhile.
class FailureLog {
public:
    FailureLog() = delete;

    // what names the kind of failure; detail is written with it and never holds a value of a request.
    static void report(const QString& what, const QString& detail);
    // From now on Qt's own messages are written through the log too, each kind at most once a second.
    static void takeQtMessages();
};

}  // namespace server
