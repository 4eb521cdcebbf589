/*
 * Exercises ContactStore's access control and contact reading from the outside: the stored
 * authorization status, asynchronous access requests and the prompt that answers them, enumeration
 * of the card files, and name search. Replies gathers answers that arrive on other threads, and
 * openPrompt and promptTitle find the ContactsAccessPrompt on screen so a test can click it like a
 * user. Each test sets the status it needs with setAuthorizationStatus before calling the store,
 * because a test that reads cards or asks for access depends on that status. Card files are
 * written with ContactCards before reading.
 */
#include "Platform/Contacts/ContactStore.h"
#include "Platform/ContactsUI/ContactsAccessPrompt.h"

#include "Support/ContactCards.h"
#include "Support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

using contacts::Contact;
using contacts::ContactStore;
using Status = ContactStore::AuthorizationStatus;

namespace {

// Collects the replies to access requests, which arrive on threads of their own.
struct Replies {
    // One answer as delivered, plus whether the callback ran on the application's main thread.
    struct Reply {
        bool granted;
        QString error;
        bool onMainThread;
    };
    // Guards received, which reply threads append to while the test thread reads count and
    // entries.
    QMutex mutex;
    QList<Reply> received;

    // The returned callback captures this, so the Replies object must outlive every reply it is
    // handed to; each test keeps it alive by waiting for the replies it expects.
    ContactStore::AccessReply collector()
    {
        return [this](bool granted, const QString& error) {
            QMutexLocker lock(&mutex);
            received.append({granted, error, QThread::currentThread() == qApp->thread()});
        };
    }
    qsizetype count()
    {
        QMutexLocker lock(&mutex);
        return received.size();
    }
    Reply at(qsizetype i)
    {
        QMutexLocker lock(&mutex);
        return received.at(i);
    }
    // Spins the event loop for up to five seconds and returns false if fewer than wanted replies
    // have arrived by then.
    bool waitFor(qsizetype wanted) { return QTest::qWaitFor([&] { return count() >= wanted; }, 5000); }
};

// Returns the first visible access prompt among all widgets, or nullptr when none is shown; tests
// use it both to wait for a prompt to open and to wait for it to close.
contacts::ContactsAccessPrompt* openPrompt()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* prompt = qobject_cast<contacts::ContactsAccessPrompt*>(widget);
        if (prompt && prompt->isVisible())
            return prompt;
    }
    return nullptr;
}

// Returns an empty string when the prompt has no label named alertTitle, so a title check then
// fails instead of dereferencing null.
QString promptTitle(QWidget* prompt)
{
    auto* title = prompt->findChild<QLabel*>("alertTitle");
    return title ? title->text() : QString();
}

// Members are built in declaration order, so folder exists before store is constructed and is
// destroyed after it.
class ContactStoreTest : public ::testing::Test {
protected:
    TemporaryDataFolder folder;
    ContactStore store;

    QStringList givenNamesMatching(const QString& name)
    {
        QStringList names;
        // value_or turns a refused read (no value) into an empty list, so a refusal and a search
        // without matches give the same result here.
        for (const Contact& contact : store.unifiedContactsMatchingName(name).value_or(QList<Contact>()))
            names.append(contact.givenName);
        return names;
    }
};

}  // namespace

TEST_F(ContactStoreTest, StateStartsUndeterminedAndUnreadableStateCountsAsUndetermined)
{
    EXPECT_EQ(ContactStore::authorizationStatus(), Status::NotDetermined);
    // Each status must come back exactly as set, including a return to NotDetermined after a
    // decided state.
    for (const Status status : {Status::Authorized, Status::Restricted, Status::Denied, Status::NotDetermined}) {
        ContactStore::setAuthorizationStatus(status);
        EXPECT_EQ(ContactStore::authorizationStatus(), status);
    }
    QFile file(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/contacts-access");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writes bytes that are not a recognised status into the file the status is read from; the
    // explicit length of 13 keeps the embedded NUL and the byte after it, which a plain C-string
    // write would cut off.
    file.write("authorised?\0\xff", 13);
    file.close();
    EXPECT_EQ(ContactStore::authorizationStatus(), Status::NotDetermined);
}

TEST_F(ContactStoreTest, DecidedStatesAnswerAtOnceOnAThreadOfTheirOwn)
{
    struct Case {
        Status status;
        bool granted;
        QString errorWord;
    };
    const std::vector<Case> cases = {
        {Status::Authorized, true, ""},
        {Status::Denied, false, "denied"},
        {Status::Restricted, false, "restricted"},
    };
    for (const Case& c : cases) {
        ContactStore::setAuthorizationStatus(c.status);
        Replies replies;
        store.requestAccess(replies.collector());
        ASSERT_TRUE(replies.waitFor(1));
        const Replies::Reply reply = replies.at(0);
        EXPECT_EQ(reply.granted, c.granted);
        EXPECT_FALSE(reply.onMainThread);
        // For Authorized the expected word is empty and contains("") is always true, so this
        // emptiness check is what requires a granted reply to carry no error.
        EXPECT_EQ(reply.error.isEmpty(), c.errorWord.isEmpty());
        EXPECT_TRUE(reply.error.contains(c.errorWord)) << reply.error.toStdString();
        EXPECT_EQ(ContactStore::authorizationStatus(), c.status) << "a decided state stays";
        // A decided state is answered without showing any prompt.
        EXPECT_EQ(openPrompt(), nullptr);
    }
}

TEST_F(ContactStoreTest, AnswerGivenAheadOfTimeIsRecorded)
{
    for (const bool allow : {true, false}) {
        ContactStore::setAuthorizationStatus(Status::NotDetermined);
        // Supplies the answer in advance, so the request completes without a prompt and the answer
        // is stored as Authorized or Denied.
        ContactStore::setNextPromptAnswer(allow);
        Replies replies;
        store.requestAccess(replies.collector());
        ASSERT_TRUE(replies.waitFor(1));
        EXPECT_EQ(replies.at(0).granted, allow);
        EXPECT_FALSE(replies.at(0).onMainThread);
        EXPECT_EQ(ContactStore::authorizationStatus(), allow ? Status::Authorized : Status::Denied);
    }
}

TEST_F(ContactStoreTest, PromptAsksOnceForRequestsMadeWhileItIsOpen)
{
    struct Case {
        const char* button;
        bool granted;
        Status recorded;
    };
    for (const Case& c : {Case{"AllowButton", true, Status::Authorized}, Case{"DontAllowButton", false, Status::Denied}}) {
        ContactStore::setAuthorizationStatus(Status::NotDetermined);
        Replies replies;
        store.requestAccess(replies.collector());
        store.requestAccess(replies.collector());
        // Both requests stay unanswered while the prompt waits for the user.
        EXPECT_EQ(replies.count(), 0) << "nobody has answered yet";

        ASSERT_TRUE(QTest::qWaitFor([] { return openPrompt() != nullptr; }, 5000));
        QWidget* prompt = openPrompt();
        EXPECT_TRUE(promptTitle(prompt).contains("Would Like to Access Your Contacts"));
        auto* button = prompt->findChild<QPushButton*>(c.button);
        ASSERT_NE(button, nullptr);
        // One click answers both pending requests, which shows a second request made while the
        // prompt is open joins it instead of opening another.
        QTest::mouseClick(button, Qt::LeftButton);

        ASSERT_TRUE(replies.waitFor(2));
        for (qsizetype i = 0; i < 2; ++i)
            EXPECT_EQ(replies.at(i).granted, c.granted);
        EXPECT_EQ(ContactStore::authorizationStatus(), c.recorded);
        // Waits for the prompt to close so the next case does not find the old prompt.
        EXPECT_TRUE(QTest::qWaitFor([] { return openPrompt() == nullptr; }, 5000));
    }
}

TEST_F(ContactStoreTest, WithoutAnInstalledPromptARequestIsRefusedAndTheNextOneStillAsks)
{
    ContactStore::setAuthorizationStatus(Status::NotDetermined);
    // An empty prompt function leaves the store with nobody to ask.
    ContactStore::setAccessPrompt({});
    Replies refused;
    store.requestAccess(refused.collector());
    // The result is saved before the prompt is reinstalled, because a failing ASSERT returns from
    // the test at once and would otherwise leave later tests without a prompt.
    const bool answered = refused.waitFor(1);
    ContactStore::setAccessPrompt(&contacts::ContactsAccessPrompt::ask);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(refused.at(0).granted);
    EXPECT_TRUE(refused.at(0).error.contains("denied")) << refused.at(0).error.toStdString();
    EXPECT_EQ(ContactStore::authorizationStatus(), Status::NotDetermined) << "nobody was asked";

    Replies asked;
    store.requestAccess(asked.collector());
    ASSERT_TRUE(QTest::qWaitFor([] { return openPrompt() != nullptr; }, 5000));
    QTest::mouseClick(openPrompt()->findChild<QPushButton*>("AllowButton"), Qt::LeftButton);
    ASSERT_TRUE(asked.waitFor(1));
    EXPECT_TRUE(asked.at(0).granted);
    EXPECT_EQ(ContactStore::authorizationStatus(), Status::Authorized);
    EXPECT_TRUE(QTest::qWaitFor([] { return openPrompt() == nullptr; }, 5000));
}

TEST_F(ContactStoreTest, ReadsNothingWithoutAccess)
{
    ContactCards::write("people.vcf", ContactCards::card("Ann", "Lee", {"1"}));
    for (const Status status : {Status::NotDetermined, Status::Denied, Status::Restricted}) {
        ContactStore::setAuthorizationStatus(status);
        QString error;
        EXPECT_FALSE(store.unifiedContactsMatchingName("Ann", &error).has_value());
        EXPECT_FALSE(error.isEmpty());
        int visited = 0;
        // Enumeration reports failure and calls the visitor not once when access has not been
        // granted.
        EXPECT_FALSE(store.enumerateContacts([&](const Contact&, bool&) { ++visited; }));
        EXPECT_EQ(visited, 0);
    }
}

TEST_F(ContactStoreTest, EnumeratesHundredsOfContactsInFileOrderSkippingMalformedCards)
{
    ContactStore::setAuthorizationStatus(Status::Authorized);
    // Files are read in name order, which the a-, b-, c-, d- prefixes fix; the expected positions
    // below rely on it.
    ContactCards::write("a-generated.vcf", ContactCards::generated(300));
    // The first card has a line without a colon and is dropped, After is the file's second card,
    // and the last card never ends.
    ContactCards::write("b-broken.vcf", "BEGIN:VCARD\nN:Broken;Card;;;\nno colon here\nEND:VCARD\n"
                                        + ContactCards::card("After", "Broken", {"42"})
                                        + "BEGIN:VCARD\nN:Never;Ends;;;\n");
    // Not read because its extension is not .vcf, while d-EXPORT.VCF below is read, so the
    // extension is matched without regard to case.
    ContactCards::write("c-not-a-card.txt", ContactCards::card("Not", "Read", {"7"}));
    ContactCards::write("d-EXPORT.VCF", ContactCards::card("Upper", "Case", {"8"}));

    QList<Contact> all;
    ASSERT_TRUE(store.enumerateContacts([&](const Contact& contact, bool&) { all.append(contact); }));
    // 303 = 300 generated cards + After + Ends + Upper; the broken card and the .txt file add
    // nothing.
    ASSERT_EQ(all.size(), 303);
    EXPECT_EQ(all[0].identifier, "generated-0");
    EXPECT_EQ(all[299].identifier, "generated-299");
    EXPECT_EQ(all[300].givenName, "After");
    // Without a UID the identifier uses the card's position in its file, and the dropped first
    // card still counts as #1.
    EXPECT_EQ(all[300].identifier, "b-broken.vcf#2");
    EXPECT_EQ(all[301].givenName, "Ends") << "the file's last card keeps what it has without its end";
    EXPECT_EQ(all[302].givenName, "Upper");

    int visited = 0;
    // Setting stop on the fifth call ends the walk, and enumerateContacts still reports success.
    ASSERT_TRUE(store.enumerateContacts([&](const Contact&, bool& stop) { stop = ++visited == 5; }));
    EXPECT_EQ(visited, 5);
}

TEST_F(ContactStoreTest, MatchesEveryTypedWordAsANamePrefixIgnoringCaseAndAccents)
{
    ContactStore::setAuthorizationStatus(Status::Authorized);
    ContactCards::write("people.vcf",
                        ContactCards::generated(200)
                            + "BEGIN:VCARD\nVERSION:3.0\nN:M\u00fcller;J\u00fcrgen;Karl;;\nNICKNAME:Jogi\nEND:VCARD\n"
                            + ContactCards::card("Chlo\u00e9", "Dupont", {"2"})
                            + ContactCards::card("Chris", "Dupont", {"3"}));
    // Every typed word must be the prefix of some name of one contact (given, middle, family or
    // nickname), ignoring case and accents; words may repeat, "ller" is no prefix, two words that
    // fit different contacts match nobody, and input with no words matches nothing.
    const struct {
        QString typed;
        QStringList expected;
    } cases[] = {
        {"J\u00fcrgen M\u00fcller", {"J\u00fcrgen"}},
        {"jurgen muller", {"J\u00fcrgen"}},
        {"MULL", {"J\u00fcrgen"}},
        {"karl", {"J\u00fcrgen"}},
        {"jogi", {"J\u00fcrgen"}},
        {"chloe dupont", {"Chlo\u00e9"}},
        {"  Dupont  ", {"Chlo\u00e9", "Chris"}},
        {"chr dup", {"Chris"}},
        {"dupont chris", {"Chris"}},
        {"dupont dup", {"Chlo\u00e9", "Chris"}},
        {"chris chris", {"Chris"}},
        {"Given150 Family150", {"Given150"}},
        {"Jürgen Dupont", {}},
        {"ller", {}},
        {"", {}},
        {"   ", {}},
        {" , ,", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(givenNamesMatching(c.typed), c.expected) << c.typed.toStdString();
    // 111 = Given1 + Given10 to Given19 (10) + Given100 to Given199 (100), out of 200 generated
    // cards numbered 0 to 199.
    EXPECT_EQ(givenNamesMatching("Given1").size(), 111) << "Given1, Given10-19, Given100-199";
}
