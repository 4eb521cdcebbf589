/*
 * Saves HOME and the three XDG folder variables, then points them at data, config and cache
 * subfolders of a fresh temporary directory. The destructor writes every saved value back before
 * the directory member is removed.
 */
#include "Support/TemporaryDataFolder.h"

#include <QDir>

namespace {

const char* const variables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};

}  // namespace

TemporaryDataFolder::TemporaryDataFolder()
{
    // Saved before anything changes, so the destructor restores the values the process started
    // with.
    for (const char* name : variables)
        m_saved[name] = qgetenv(name);
    const QString root = m_dir.path();
    QDir(root).mkpath("data");
    QDir(root).mkpath("config");
    QDir(root).mkpath("cache");
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (root + "/cache").toUtf8());
}

TemporaryDataFolder::~TemporaryDataFolder()
{
    for (const auto& [name, value] : m_saved)
        qputenv(name.constData(), value);
}

QString TemporaryDataFolder::path() const
{
    return m_dir.path();
}

QString TemporaryDataFolder::dataPath() const
{
    return m_dir.path() + "/data";
}
