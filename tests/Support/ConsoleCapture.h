#pragma once

#include <QStringList>

// Collects every console line written while it lives.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& line) const;
    void clear();

private:
    struct State;
    State* m_state;
};
