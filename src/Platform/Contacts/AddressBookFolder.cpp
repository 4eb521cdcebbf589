#include "Platform/Contacts/AddressBookFolder.h"

#include "Platform/Contacts/VCardReader.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace contacts {

namespace {

struct Cache {
    QMutex mutex;
    QString folder;
    QList<Contact> contacts;
    bool loaded = false;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

QList<Contact> contactsOfFolder(const QString& folder)
{
    QList<Contact> contacts;
    const QDir dir(folder);
    for (const QString& fileName : dir.entryList({"*.vcf", "*.vcard"}, QDir::Files | QDir::Readable, QDir::Name)) {
        QFile file(dir.filePath(fileName));
        if (file.open(QIODevice::ReadOnly))
            contacts += VCardReader::read(file.readAll(), fileName);
    }
    return contacts;
}

}  // namespace

QString AddressBookFolder::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/contacts";
}

QList<Contact> AddressBookFolder::contacts()
{
    Cache& book = cache();
    QMutexLocker lock(&book.mutex);
    const QString folder = path();
    if (!book.loaded || book.folder != folder) {
        book.contacts = contactsOfFolder(folder);
        book.folder = folder;
        book.loaded = true;
    }
    return book.contacts;
}

}  // namespace contacts
