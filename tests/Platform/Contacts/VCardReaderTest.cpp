/*
 * Checks VCardReader::read, which turns the bytes of a card file and the file's name into a list
 * of Contact. The cases cover the forms written by common exporters in versions 2.1, 3.0 and 4.0:
 * escapes, folded lines, quoted-printable values with a charset, type parameters, tel URIs and
 * inline or data URI photos. Other tests cover byte order marks, all three line endings, malformed
 * or unterminated cards, every truncation of a file, and very long lines. Cards without a UID get
 * the identifier name#position, counted over every card in the file.
 */
#include "Platform/Contacts/VCardReader.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using contacts::Contact;
using contacts::PhoneNumber;
using contacts::VCardReader;

namespace {

// Arbitrary bytes used only as photo content; the explicit length of 39 keeps the embedded NUL
// bytes.
const QByteArray photoBytes("\x89PNG\r\n\x1a\n-not-really-an-image-but-bytes-", 39);

// One card text with a label for failure messages and the Contact it must produce.
struct CardCase {
    const char* name;
    QString text;
    Contact expected;
};

// 39 bytes are 13 groups of three and encode to 52 characters with no padding, so two copies
// joined are still valid base64 for the doubled bytes.
QString photoBase64() { return QString::fromLatin1(photoBytes.toBase64()); }

// A long base64 value folded the way exporters do: 75 characters per line, continuation lines start with a blank.
QString folded(const QString& line)
{
    // The first line holds 75 characters and each continuation 74 plus the leading blank, so every
    // line is 75 wide; a 200-character value folds into lines of 75, 74 and 51 characters.
    QString result = line.left(75);
    for (qsizetype i = 75; i < line.size(); i += 74)
        result += "\r\n " + line.mid(i, 74);
    return result;
}

}  // namespace

TEST(VCardReader, ReadsTheFormsThatExportersWrite)
{
    const std::vector<CardCase> cases = {
        {"3.0 with escapes, folding, types and inline photo",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O\\,Brien;Mary\\;Ann;Jo;Dr.;\r\nFN:Mary O'Brien\r\n"
         "NICKNAME:Moe\r\nTEL;TYPE=CELL,VOICE:+1 (555) 010-\r\n 2000\r\nitem1.TEL;TYPE=HOME:555 3000\r\n"
         + folded("PHOTO;ENCODING=b;TYPE=PNG:" + photoBase64() + photoBase64()) + "\r\nUID:abc-123\r\nEND:VCARD\r\n",
         Contact{"abc-123", "Mary;Ann", "Jo", "O,Brien", "Moe",
                 {PhoneNumber{"cell", "+1 (555) 010-2000"}, PhoneNumber{"home", "555 3000"}},
                 photoBytes + photoBytes}},
        {"4.0 with tel URI and data URI photo",
         "BEGIN:VCARD\nVERSION:4.0\nFN:Ana Lima\nN:Lima;Ana;;;\nTEL;VALUE=uri;TYPE=\"voice,work\":tel:+55-11-5555-0101\n"
         "PHOTO:data:image/png;base64," + photoBase64() + "\nUID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\nEND:VCARD\n",
         Contact{"urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1", "Ana", "", "Lima", "",
                 {PhoneNumber{"work", "+55-11-5555-0101"}}, photoBytes}},
        {"2.1 with quoted-printable names and bare types",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BC=\r\nrgen;;;\r\n"
         "TEL;CELL:0171 555 123\r\nPHOTO;JPEG;ENCODING=BASE64:" + photoBase64() + "\r\n\r\nEND:VCARD\r\n",
         Contact{"cards.vcf#1", "J\u00fcrgen", "", "M\u00fcller", "", {PhoneNumber{"cell", "0171 555 123"}}, photoBytes}},
        {"latin-1 quoted-printable, lower-case keywords",
         "begin:vcard\nversion:2.1\nn;charset=iso-8859-1;encoding=quoted-printable:Ren=E9e;Zo=E9\ntel:12\nend:vcard\n",
         Contact{"cards.vcf#1", "Zo\u00e9", "", "Ren\u00e9e", "", {PhoneNumber{"", "12"}}, std::nullopt}},
        {"formatted name only",
         "BEGIN:VCARD\nVERSION:3.0\nFN:Jean Paul Sartre\nEND:VCARD\n",
         Contact{"cards.vcf#1", "Jean Paul", "", "Sartre", "", {}, std::nullopt}},
        {"no names, photo by reference, broken base64",
         "BEGIN:VCARD\nVERSION:3.0\nPHOTO;VALUE=uri:http://example.com/me.jpg\nPHOTO;ENCODING=b:%%%%\nTEL:1\nEND:VCARD\n",
         Contact{"cards.vcf#1", "", "", "", "", {PhoneNumber{"", "1"}}, std::nullopt}},
    };
    for (const CardCase& c : cases) {
        const QList<Contact> read = VCardReader::read(c.text.toUtf8(), "cards.vcf");
        ASSERT_EQ(read.size(), 1) << c.name;
        const Contact& contact = read.first();
        EXPECT_EQ(contact.identifier, c.expected.identifier) << c.name;
        EXPECT_EQ(contact.givenName, c.expected.givenName) << c.name;
        EXPECT_EQ(contact.middleName, c.expected.middleName) << c.name;
        EXPECT_EQ(contact.familyName, c.expected.familyName) << c.name;
        EXPECT_EQ(contact.nickname, c.expected.nickname) << c.name;
        EXPECT_EQ(contact.phoneNumbers, c.expected.phoneNumbers) << c.name;
        EXPECT_EQ(contact.imageData, c.expected.imageData) << c.name;
    }
}

TEST(VCardReader, AByteOrderMarkNamesTheEncoding)
{
    const QString card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\u00fcller;J\u00fcrgen;;;\r\nTEL:0171 555 123\r\nEND:VCARD\r\n";
    const struct {
        const char* name;
        QStringConverter::Encoding encoding;
    } cases[] = {
        {"UTF-8", QStringConverter::Utf8},
        {"UTF-16 little-endian", QStringConverter::Utf16LE},
        {"UTF-16 big-endian", QStringConverter::Utf16BE},
    };
    for (const auto& c : cases) {
        // WriteBom puts the encoding's byte order mark first, and the reader must decode the rest
        // by that mark alone.
        QStringEncoder encoder(c.encoding, QStringEncoder::Flag::WriteBom);
        const QList<Contact> read = VCardReader::read(encoder.encode(card), "cards.vcf");
        ASSERT_EQ(read.size(), 1) << c.name;
        EXPECT_EQ(read.first().givenName, "J\u00fcrgen") << c.name;
        EXPECT_EQ(read.first().familyName, "M\u00fcller") << c.name;
        EXPECT_EQ(read.first().phoneNumbers, (QList<PhoneNumber>{PhoneNumber{"", "0171 555 123"}})) << c.name;
    }
}

TEST(VCardReader, SkipsMalformedCardsOneByOne)
{
    const QString text =
        "BEGIN:VCARD\nVERSION:3.0\nN:One;First;;;\nEND:VCARD\n"
        "BEGIN:VCARD\nVERSION:3.0\nN:Two;Unterminated;;;\n"                  // never ends: dropped
        "BEGIN:VCARD\nVERSION:3.0\nN:Three;Broken;;;\nthis line has no colon\nEND:VCARD\n"
        "END:VCARD\nstray text between cards\n"
        "BEGIN:VCARD\nVERSION:3.0\nN:Four;Last;;;\nEND:VCARD\n";
    const QList<Contact> read = VCardReader::read(text.toUtf8(), "mixed.vcf");
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].givenName, "First");
    EXPECT_EQ(read[1].givenName, "Last");
    // Identifiers without UID follow the card's position in its file, so they stay put when a card before is mended.
    EXPECT_EQ(read[0].identifier, "mixed.vcf#1");
    EXPECT_EQ(read[1].identifier, "mixed.vcf#4");
}

TEST(VCardReader, SurvivesEveryTruncationAndGarbage)
{
    const QByteArray file =
        ("BEGIN:VCARD\r\nVERSION:3.0\r\nN;ENCODING=QUOTED-PRINTABLE:A=\r\n=C3;B\\\r\nTEL;TYPE=\"a:b;c\r\n"
         "PHOTO:data:image/png;base64," + photoBase64() + "\r\nEND:VCARD\r\n")
            .toUtf8()
        + QByteArray::fromRawData("\xff\xfe\x00" "BEGIN:VCARD\n:\n;\nN:\\\nEND:VCARD", 32);
    // Reads every prefix of the file, from empty to whole; the test only requires that no read
    // crashes, and the results are ignored.
    for (qsizetype length = 0; length <= file.size(); ++length)
        VCardReader::read(file.left(length), "cut.vcf");
    SUCCEED();
}

TEST(VCardReader, AcceptsCrLfAndCrLfLineEnds)
{
    // "|" stands for the line end under test; the TEL continuation begins with two blanks, of
    // which the fold removes one, giving "+1 555 0100".
    const QString card = "BEGIN:VCARD|VERSION:3.0|N:Lee;Ann;;;|TEL;TYPE=CELL:+1 555|  0100|END:VCARD|";
    for (const QString& lineEnd : {QString("\n"), QString("\r"), QString("\r\n")}) {
        QString text = card;
        text.replace('|', lineEnd);
        // The card is read twice in a row so the second copy checks that the first card's END and
        // line end are handled.
        const QList<Contact> read = VCardReader::read((text + text).toUtf8(), "ends.vcf");
        ASSERT_EQ(read.size(), 2) << lineEnd.toStdString().size();
        EXPECT_EQ(read[1].givenName, "Ann");
        EXPECT_EQ(read[1].phoneNumbers, QList<PhoneNumber>{PhoneNumber("cell", "+1 555 0100")});
    }
    const QList<Contact> mixed =
        VCardReader::read("BEGIN:VCARD\rN:Lee;Ann;;;\r\nTEL:1\n\rEND:VCARD\r\n", "mixed.vcf");
    ASSERT_EQ(mixed.size(), 1);
    EXPECT_EQ(mixed[0].phoneNumbers.size(), 1);
}

TEST(VCardReader, TheLastCardWithoutItsEndKeepsItsWholeProperties)
{
    struct Case {
        const char* name;
        QByteArray tail;
        QList<PhoneNumber> numbers;
        QString familyName;
    };
    // Only the last card in the file may lack its END: complete properties are kept, a cut final
    // line or a quoted-printable soft break that never continues is dropped, and a line that is no
    // property ends the card there.
    const std::vector<Case> cases = {
        {"every line ended", "TEL:+1 555 0100\nTEL:2\n", {{"", "+1 555 0100"}, {"", "2"}}, "Lee"},
        {"last line cut", "TEL:+1 555 0100\nTEL:+1 55", {{"", "+1 555 0100"}}, "Lee"},
        {"cut before a colon", "TEL:1\nTEL;TYPE=CE", {{"", "1"}}, "Lee"},
        {"a line that is no property stops the card", "TEL:1\nnot a property\nTEL:2\n", {{"", "1"}}, "Lee"},
        {"soft break that never continues", "TEL:1\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\n", {{"", "1"}}, "Lee"},
    };
    for (const Case& c : cases) {
        const QList<Contact> read = VCardReader::read(
            "BEGIN:VCARD\nN:One;First;;;\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;;\n" + c.tail, "cut.vcf");
        ASSERT_EQ(read.size(), 2) << c.name;
        EXPECT_EQ(read[1].familyName, c.familyName) << c.name;
        EXPECT_EQ(read[1].phoneNumbers, c.numbers) << c.name;
        EXPECT_EQ(read[1].identifier, "cut.vcf#2") << c.name;
    }
}

TEST(VCardReader, QuotedPrintableKeepsRawUtf8AndTelUrisLoseTheirParameters)
{
    // The N value mixes literal UTF-8 bytes with =XX escapes, where =20 is a space; both tel URIs
    // lose their parameters after the number.
    const QString text = QString::fromUtf8(
        "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M\xc3\xbcller=20=C3=B6;J\xc3\xb6rg\n"
        "TEL;VALUE=uri;TYPE=cell:tel:+1-555-0199;ext=42\nTEL:tel:+49-30-1234;phone-context=example.com\n"
        "END:VCARD\n");
    const QList<Contact> read = VCardReader::read(text.toUtf8(), "qp.vcf");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].givenName, QString::fromUtf8("J\xc3\xb6rg"));
    EXPECT_EQ(read[0].familyName, QString::fromUtf8("M\xc3\xbcller \xc3\xb6"));
    EXPECT_EQ(read[0].phoneNumbers, (QList<PhoneNumber>{{"cell", "+1-555-0199"}, {"", "+49-30-1234"}}));
}

TEST(VCardReader, VeryLongLinesReadWhole)
{
    // A quoted-printable name broken after every character, and a number with a hundred thousand empty parameters.
    QString name;
    for (int i = 0; i < 20000; ++i)
        name += "=41=\r\n";
    const QString text = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:" + name + "B;C\r\nTEL;CELL"
                         + QString(100000, ';') + "TYPE=work:+1 555 0100\r\nEND:VCARD\r\n";
    const QList<Contact> read = VCardReader::read(text.toUtf8(), "long.vcf");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].familyName, QString(20000, 'A') + "B");
    EXPECT_EQ(read[0].givenName, "C");
    EXPECT_EQ(read[0].phoneNumbers, QList<PhoneNumber>{PhoneNumber("work", "+1 555 0100")});
}
