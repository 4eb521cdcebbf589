#pragma once

#include <QStringList>

// The command line: what a person could set for the application outside it on the platform.
class LaunchOptions {
public:
    LaunchOptions() = delete;

    // arguments as the process got them, its name first. Prints the help and ends the process for --help;
    // applies every option given. False, after printing why, for an option the application does not know or a
    // value it does not take; nothing is applied then.
    static bool apply(const QStringList& arguments);
};
