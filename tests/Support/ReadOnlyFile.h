#pragma once

#include <QString>

// Makes a file read-only while it lives, for every process of the machine: without write permission, and for
// the superuser (whom permissions do not stop) also immutable where the file system allows it.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Whether a write to the file is now refused.
    bool isReadOnly() const;

private:
    bool setImmutable(bool immutable) const;

    QString m_path;
    bool m_immutable = false;
};
