#pragma once

#include <QTemporaryFile>

// While it lives, the console writes its lines as the application does, formatted and written out, into a file
// of its own rather than the benchmark's output.
class ConsoleToFile {
public:
    ConsoleToFile();
    ~ConsoleToFile();
    ConsoleToFile(const ConsoleToFile&) = delete;
    ConsoleToFile& operator=(const ConsoleToFile&) = delete;

private:
    QTemporaryFile m_file;
    int m_standardOutput = -1;
};
