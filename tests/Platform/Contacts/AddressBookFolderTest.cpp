/*
 * Tests AddressBookFolder, which reads card files from a folder under a TemporaryDataFolder home.
 * It keeps a snapshot of contacts, each contact's folded name words and an index of those words.
 * The tests check that a read begun by startReading is shared by concurrent look-ups, and that
 * files added, appended to, rewritten, renamed over or removed are seen without another request.
 * They also check that only changed files are read again, and that a file found as a folder
 * mid-read is retried at the next listing. Look-ups during an update must answer from the last
 * whole book, and a new home must be read from scratch. The card file observer receives each card
 * file's path as it is read, so tests can record reads and hold or alter files mid-read.
 */
#include "Platform/Contacts/AddressBookFolder.h"

#include "Support/ContactCards.h"
#include "Support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSemaphore>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

using contacts::AddressBookFolder;
using contacts::Contact;
using contacts::ContactNameMatcher;

namespace {

// The expected lists in these tests follow file-name order, with D.VCARD before lower-case names,
// and card order within a file.
QStringList givenNames()
{
    QStringList names;
    for (const Contact& contact : AddressBookFolder::contacts())
        names.append(contact.givenName);
    return names;
}

// Polls for up to five seconds until the names match exactly. The watcher reports changes on its
// own schedule.
bool eventuallyReads(const QStringList& expected)
{
    return QTest::qWaitFor([&] { return givenNames() == expected; }, 5000);
}

// Builds 500 generated cards plus one with accented names. The last check expects its words in
// lower case without the marks.
TEST(AddressBookFolder, StartedReadIsHandedToTheFirstLookUpWithFoldedNames)
{
    TemporaryDataFolder folder;
    ContactCards::write("people.vcf", ContactCards::generated(500) + ContactCards::card("J\u00fcrgen", "M\u00fcller", {"1"}));
    AddressBookFolder::startReading();
    // Look-ups from several threads at once all get the one whole read.
    std::atomic<int> whole = 0;
    // Four threads ask for the book while the main thread does too. A thread counts only if it saw
    // all 501 contacts and 501 word lists.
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
    // Word lists hold the given name, then the family name, in lower case.
    EXPECT_EQ(book.nameWords[7], QStringList({"given7", "family7"}));
    EXPECT_EQ(book.nameWords[500], QStringList({"jurgen", "muller"}));
}

// The folder does not exist at the start. Every change after that is only awaited, never
// requested.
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
    // Appending to b.vcf puts Cy after Bea in the same file.
    file.write(ContactCards::card("Cy", "Lee", {"3"}).toUtf8());
    file.close();
    EXPECT_TRUE(eventuallyReads({"Al", "Bea", "Cy"})) << "a card appended to a file";

    ASSERT_TRUE(QFile::remove(AddressBookFolder::path() + "/a.vcf"));
    EXPECT_TRUE(eventuallyReads({"Bea", "Cy"})) << "a file removed";
}

// The names of the card files the worker reads while it lives.
class ReadFiles {
public:
    ReadFiles()
    {
        // The observer holds its own copy of the shared pointer, so the names outlive this object
        // if an update still calls it.
        AddressBookFolder::setCardFileObserver([names = m_names](const QString& path) {
            QMutexLocker lock(&names->mutex);
            names->files.insert(QFileInfo(path).fileName());
        });
    }
    ~ReadFiles() { AddressBookFolder::setCardFileObserver({}); }
    ReadFiles(const ReadFiles&) = delete;
    ReadFiles& operator=(const ReadFiles&) = delete;

    // What was read since the last take.
    QSet<QString> take()
    {
        QMutexLocker lock(&m_names->mutex);
        // Returns the set and leaves it empty, under the same lock the observer takes.
        return std::exchange(m_names->files, {});
    }

private:
    struct Names {
        QMutex mutex;
        QSet<QString> files;
    };
    // Shared with the observer, which an update under way may still hold.
    std::shared_ptr<Names> m_names = std::make_shared<Names>();
};

// The book as a whole read makes it: each contact's name words, and the index of them all.
void expectIndexedAsWhole(const AddressBookFolder::Snapshot& book)
{
    // The stored index must equal one rebuilt from all the name words. An update that patched only
    // the changed files must therefore match a full rebuild.
    ASSERT_EQ(book.nameWords.size(), book.contacts.size());
    for (qsizetype i = 0; i < book.contacts.size(); ++i)
        EXPECT_EQ(book.nameWords[i], ContactNameMatcher::nameWords(book.contacts[i])) << i;
    EXPECT_EQ(book.wordIndex, ContactNameMatcher::wordIndex(book.nameWords));
}

// After each step the snapshot must be whole and the reads must include the changed file. Across
// all steps, only the changed files may have been read.
TEST(AddressBookFolder, AChangeReadsOnlyTheFilesThatChanged)
{
    TemporaryDataFolder folder;
    ContactCards::write("a.vcf", ContactCards::card("Al", "Lee", {"1"}));
    ContactCards::write("b.vcf", ContactCards::card("Bea", "Lee", {"2"}));
    ContactCards::write("c.vcf", ContactCards::card("Cy", "Lee", {"3"}));
    ContactCards::write("z.vcf", ContactCards::card("Zed", "Lee", {"9"}));
    ASSERT_EQ(givenNames(), QStringList({"Al", "Bea", "Cy", "Zed"}));

    ReadFiles reads;
    // The watcher may still tell of the files just written, which then count as changed. It tells in order, so
    // once a file written after them is read and gone, it has told of them all.
    ContactCards::write("s.vcf", ContactCards::card("Sam", "Lee", {"7"}));
    ASSERT_TRUE(eventuallyReads({"Al", "Bea", "Cy", "Sam", "Zed"}));
    ASSERT_TRUE(QFile::remove(AddressBookFolder::path() + "/s.vcf"));
    ASSERT_TRUE(eventuallyReads({"Al", "Bea", "Cy", "Zed"}));
    // Throws away the reads of the warm-up change, so the steps start from an empty set.
    reads.take();
    const struct {
        const char* name;
        std::function<void()> change;
        QString changedFile;
        QStringList names;
    } steps[] = {
        {"a card rewritten in place", [] { ContactCards::write("b.vcf", ContactCards::card("Bo", "Lee", {"2"})); },
         "b.vcf", {"Al", "Bo", "Cy", "Zed"}},
        {"a card added to a file in the middle",
         [] {
             ContactCards::write("b.vcf",
                                 ContactCards::card("Bo", "Lee", {"2"}) + ContactCards::card("Bix", "Lee", {"22"}));
         },
         "b.vcf", {"Al", "Bo", "Bix", "Cy", "Zed"}},
        {"a file added", [] { ContactCards::write("ab.vcf", ContactCards::card("Ann", "Lee", {"12"})); }, "ab.vcf",
         {"Al", "Ann", "Bo", "Bix", "Cy", "Zed"}},
        {"a file written beside and renamed over another",
         [] {
             // QSaveFile writes to a temporary file beside c.vcf and renames it over c.vcf on
             // commit.
             QSaveFile file(AddressBookFolder::path() + "/c.vcf");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(ContactCards::card("Cyd", "Lee", {"3"}).toUtf8());
             ASSERT_TRUE(file.commit());
         },
         "c.vcf", {"Al", "Ann", "Bo", "Bix", "Cyd", "Zed"}},
        {"the file renamed over rewritten in place",
         [] { ContactCards::write("c.vcf", ContactCards::card("Cyra", "Lee", {"3"})); }, "c.vcf",
         {"Al", "Ann", "Bo", "Bix", "Cyra", "Zed"}},
        {"a file removed", [] { ASSERT_TRUE(QFile::remove(AddressBookFolder::path() + "/a.vcf")); }, QString(),
         {"Ann", "Bo", "Bix", "Cyra", "Zed"}},
        {"a card file of an upper-case suffix, beside a hidden one and a folder of a card's name",
         [] {
             // Neither the hidden card nor the folder named like a card may be read. Neither one
             // adds a name or an entry in the final set of reads.
             ContactCards::write(".hidden.vcf", ContactCards::card("Hid", "Lee", {"5"}));
             ASSERT_TRUE(QDir().mkdir(AddressBookFolder::path() + "/folder.vcf"));
             ContactCards::write("D.VCARD", ContactCards::card("Dee", "Lee", {"4"}));
         },
         "D.VCARD", {"Dee", "Ann", "Bo", "Bix", "Cyra", "Zed"}},
    };
    QSet<QString> everyRead;
    for (const auto& step : steps) {
        step.change();
        EXPECT_TRUE(eventuallyReads(step.names)) << step.name << ": " << givenNames().join(' ').toStdString();
        expectIndexedAsWhole(AddressBookFolder::snapshot());
        // A late event of a step may still read its file again during the next.
        const QSet<QString> read = reads.take();
        if (!step.changedFile.isEmpty()) {
            EXPECT_TRUE(read.contains(step.changedFile)) << step.name;
        }
        everyRead += read;
    }
    // a.vcf, z.vcf and the hidden file are absent, so files that were unchanged, removed or hidden
    // were never read again.
    EXPECT_EQ(everyRead, QSet<QString>({"b.vcf", "ab.vcf", "c.vcf", "D.VCARD"}));
}

// Runs twice, each time with a fresh home. The first read finds b.vcf replaced by a folder. A
// later change to another file must then bring Bea back as well.
TEST(AddressBookFolder, ACardFileAwayWhenReadIsReadAgainAtTheNextListing)
{
    const struct {
        const char* name;
        const char* file;
        const char* givenName;
        QStringList names;
    } nextChanges[] = {
        {"a file added", "d.vcf", "Di", {"Bea", "Cy", "Di"}},
        {"another file rewritten", "c.vcf", "Cyd", {"Bea", "Cyd"}},
    };
    for (const auto& next : nextChanges) {
        TemporaryDataFolder folder;
        ContactCards::write("b.vcf", ContactCards::card("Bea", "Lee", {"2"}));
        ContactCards::write("c.vcf", ContactCards::card("Cy", "Lee", {"3"}));
        const QString b = AddressBookFolder::path() + "/b.vcf";
        // While b.vcf is read a folder stands in its place; it is back, unchanged, by the time c.vcf is read.
        AddressBookFolder::setCardFileObserver([b](const QString& path) {
            // The check for the .away file limits the swap to the first time b.vcf is read.
            if (path == b && !QFileInfo::exists(b + ".away")) {
                QFile::rename(b, b + ".away");
                QDir().mkdir(b);
            } else if (path.endsWith("/c.vcf") && QFileInfo(b).isDir()) {
                QDir().rmdir(b);
                QFile::rename(b + ".away", b);
            }
        });
        // The first read gives only Cy, since b.vcf was a folder when the read reached it.
        EXPECT_EQ(givenNames(), QStringList{"Cy"}) << next.name;
        AddressBookFolder::setCardFileObserver({});
        // Writing another file starts the next listing, which must also pick up b.vcf even though
        // b.vcf has not changed since.
        ContactCards::write(next.file, ContactCards::card(next.givenName, "Lee", {"4"}));
        EXPECT_TRUE(eventuallyReads(next.names)) << next.name << ": " << givenNames().join(' ').toStdString();
    }
}

TEST(AddressBookFolder, LookUpWhileAChangeIsReadAnswersFromTheLastWholeBook)
{
    TemporaryDataFolder folder;
    ContactCards::write("a.vcf", ContactCards::card("Al", "Lee", {"1"}));
    ContactCards::write("b.vcf", ContactCards::card("Bea", "Lee", {"2"}));
    ASSERT_EQ(givenNames(), QStringList({"Al", "Bea"}));

    // The first file the next update reads holds it up until the gate opens.
    struct Gate {
        QSemaphore open;
        std::atomic<bool> holding = false;
    };
    const auto gate = std::make_shared<Gate>();
    // exchange lets only the first call block. Later calls pass straight through.
    AddressBookFolder::setCardFileObserver([gate](const QString&) {
        if (!gate->holding.exchange(true))
            gate->open.acquire();
    });
    ContactCards::write("b.vcf", ContactCards::card("Bo", "Lee", {"2"}));
    // Waits until the update is inside its first file read and held there.
    const bool held = QTest::qWaitFor([&gate] { return gate->holding.load(); }, 5000);

    std::atomic<bool> answered = false;
    QStringList names;
    // Runs the look-up on its own thread, so a look-up that waited for the update would still be
    // waiting when the gate opens.
    const std::unique_ptr<QThread> lookUp(QThread::create([&] {
        names = givenNames();
        answered = true;
    }));
    lookUp->start();
    const bool answeredWhileHeld = QTest::qWaitFor([&answered] { return answered.load(); }, 5000);
    // The gate opens only after the look-up has answered or timed out, so a look-up that blocked
    // on the update shows as answeredWhileHeld false.
    gate->open.release();
    AddressBookFolder::setCardFileObserver({});
    lookUp->wait();

    EXPECT_TRUE(held) << "the change is being read";
    EXPECT_TRUE(answeredWhileHeld);
    // The held update's Bo is not yet visible.
    EXPECT_EQ(names, QStringList({"Al", "Bea"}));
    EXPECT_TRUE(eventuallyReads({"Al", "Bo"})) << "and is seen once read";
}

// A second TemporaryDataFolder is a different home. Its book must hold Di and nothing of the first
// home's Al.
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
