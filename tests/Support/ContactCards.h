#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes vCard files into the address book folder of the current (temporary) data folder.
class ContactCards {
public:
    ContactCards() = delete;

    // A vCard 3.0 card; an empty uid leaves the UID line out, an empty photo the PHOTO line.
    static QString card(const QString& givenName, const QString& familyName, const QStringList& numbers,
                        const QString& uid = QString(), const QByteArray& photo = QByteArray());

    // Writes text as fileName in the address book folder, creating the folder.
    static void write(const QString& fileName, const QString& text);

    // count cards of people "Given<i> Family<i>" with the number "+1 (555) <i>", uid "generated-<i>".
    static QString generated(int count);
};
