/*
 * Builds vCard 3.0 text line by line with CRLF line endings and writes it as a file into the
 * address book folder.
 */
#include "Support/ContactCards.h"

#include "Platform/Contacts/AddressBookFolder.h"

#include <QDir>
#include <QFile>

QString ContactCards::card(const QString& givenName, const QString& familyName, const QStringList& numbers,
                           const QString& uid, const QByteArray& photo)
{
    QString text = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    // N holds family then given name, FN both in reading order: card("Sofia", "Alvarez", ...)
    // gives "N:Alvarez;Sofia;;;" and "FN:Sofia Alvarez".
    text += QString("N:%1;%2;;;\r\nFN:%2 %1\r\n").arg(familyName, givenName);
    for (const QString& number : numbers)
        text += "TEL;TYPE=CELL:" + number + "\r\n";
    if (!uid.isEmpty())
        text += "UID:" + uid + "\r\n";
    if (!photo.isEmpty())
        text += "PHOTO;ENCODING=b;TYPE=PNG:" + QString::fromLatin1(photo.toBase64()) + "\r\n";
    return text + "END:VCARD\r\n";
}

void ContactCards::write(const QString& fileName, const QString& text)
{
    const QString folder = contacts::AddressBookFolder::path();
    QDir().mkpath(folder);
    QFile file(folder + "/" + fileName);
    // When the file cannot be opened, nothing is written and nothing is reported.
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

QString ContactCards::generated(int count)
{
    // The cards are concatenated into one text for a single file; a count of 0 or below gives an
    // empty string.
    QString text;
    for (int i = 0; i < count; ++i) {
        text += card(QString("Given%1").arg(i), QString("Family%1").arg(i), {QString("+1 (555) %1").arg(i)},
                     QString("generated-%1").arg(i));
    }
    return text;
}
