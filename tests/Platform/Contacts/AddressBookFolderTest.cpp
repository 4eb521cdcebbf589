#include "Platform/Contacts/AddressBookFolder.h"

#include "Support/ContactCards.h"
#include "Support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <atomic>

using contacts::AddressBookFolder;
using contacts::Contact;

namespace {

QStringList givenNames()
{
    QStringList names;
    for (const Contact& contact : AddressBookFolder::contacts())
        names.append(contact.givenName);
    return names;
}

bool eventuallyReads(const QStringList& expected)
{
    return QTest::qWaitFor([&] { return givenNames() == expected; }, 5000);
}

TEST(AddressBookFolder, StartedReadIsHandedToTheFirstLookUpWithFoldedNames)
{
    TemporaryDataFolder folder;
    ContactCards::write("people.vcf", ContactCards::generated(500) + ContactCards::card("J\u00fcrgen", "M\u00fcller", {"1"}));
    AddressBookFolder::startReading();
    // Look-ups from several threads at once all get the one whole read.
    std::atomic<int> whole = 0;
    QList<QThread*> threads;
    for (int i = 0; i < 4; ++i) {
        threads.append(QThread::create([&whole] {
            const AddressBookFolder::Snapshot book = AddressBookFolder::snapshot();
            if (book.contacts.size() == 501 && book.nameWords.size() == 501)
                ++whole;
        }));
        threads.last()->start();
    }
    const AddressBookFolder::Snapshot book = AddressBookFolder::snapshot();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(whole, 4);
    ASSERT_EQ(book.contacts.size(), 501);
    EXPECT_EQ(book.nameWords[7], QStringList({"given7", "family7"}));
    EXPECT_EQ(book.nameWords[500], QStringList({"jurgen", "muller"}));
}

TEST(AddressBookFolder, ChangesWhileRunningAreSeenWithoutAskingAgain)
{
    TemporaryDataFolder folder;
    EXPECT_TRUE(givenNames().isEmpty()) << "no folder yet";

    ContactCards::write("b.vcf", ContactCards::card("Bea", "Lee", {"2"}));
    EXPECT_TRUE(eventuallyReads({"Bea"})) << "the folder made while running";

    ContactCards::write("a.vcf", ContactCards::card("Al", "Lee", {"1"}));
    EXPECT_TRUE(eventuallyReads({"Al", "Bea"})) << "a file added";

    QFile file(AddressBookFolder::path() + "/b.vcf");
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(ContactCards::card("Cy", "Lee", {"3"}).toUtf8());
    file.close();
    EXPECT_TRUE(eventuallyReads({"Al", "Bea", "Cy"})) << "a card appended to a file";

    ASSERT_TRUE(QFile::remove(AddressBookFolder::path() + "/a.vcf"));
    EXPECT_TRUE(eventuallyReads({"Bea", "Cy"})) << "a file removed";
}

TEST(AddressBookFolder, AnotherHomeIsReadAfresh)
{
    QStringList first;
    {
        TemporaryDataFolder folder;
        ContactCards::write("a.vcf", ContactCards::card("Al", "Lee", {"1"}));
        first = givenNames();
    }
    TemporaryDataFolder other;
    ContactCards::write("a.vcf", ContactCards::card("Di", "Lee", {"4"}));
    EXPECT_EQ(first, QStringList{"Al"});
    EXPECT_EQ(givenNames(), QStringList{"Di"});
}

}  // namespace
