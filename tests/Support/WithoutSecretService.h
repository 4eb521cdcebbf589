#pragma once

#include <QString>

// Runs one disabled test of the running test program in a child process whose session bus leads nowhere,
// so that the secret service cannot be reached there.
class WithoutSecretService {
public:
    WithoutSecretService() = delete;

    // testName as "Suite.DISABLED_Name". True when the child ran that one test and it passed; output
    // receives what the child wrote.
    static bool runTest(const QString& testName, QString* output);
};
