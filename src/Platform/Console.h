#pragma once

#include <QString>

#include <functional>

namespace platform {

// The application's console: one line per call, on standard output.
void console(const QString& line);

// A line the writer appends to a buffer the console reuses (one per thread), so that making it makes no text.
using LineWriter = std::function<void(QString& line)>;
void console(const LineWriter& writeLine);

// Tests divert the console to a sink of their own; an empty sink restores standard output.
using ConsoleSink = std::function<void(const QString& line)>;
void setConsoleSink(ConsoleSink sink);

}  // namespace platform
