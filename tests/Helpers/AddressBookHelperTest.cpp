/*
 * Tests AddressBookHelper. It turns a contact into a User whose username is the digits of a phone
 * number, and finds users by number or by name in vCard files through ContactStore. It responds to
 * each authorization status, prompting, staying silent or showing a denial alert. It also shows
 * messages as alerts on the topmost screen. SetUp launches the app with a two-screen navigation
 * stack and animations off. settle drains the thread pool and the event queue so that access
 * replies running off the main thread are handled before a test checks anything.
 */
#include "Helpers/AddressBookHelper.h"

#include "Database/UserDatabase.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationDelegate.h"
#include "Platform/UI/NavigationController.h"
#include "Support/ConsoleCapture.h"
#include "Support/ContactCards.h"
#include "Support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

using contacts::Contact;
using contacts::ContactStore;
using contacts::PhoneNumber;
using Status = ContactStore::AuthorizationStatus;

// The user cache lives for the whole process, so every test uses phone numbers of its own.
namespace {

// The expected second paragraph of every denial alert.
const QString deniedSentence = QStringLiteral("Please allow Tovra to access your contacts through the Settings App.");

// Adds nothing to ApplicationDelegate; it gives the tests a concrete delegate to install.
class Delegate : public ui::ApplicationDelegate {};

class AddressBookHelperTest : public ::testing::Test {
protected:
    TemporaryDataFolder folder;
    ConsoleCapture console;
    Delegate delegate;
    ui::NavigationController* navigation = nullptr;
    ui::ViewController* screen = nullptr;  // the last of two on the root navigation stack

    // Animations are turned off and screen is pushed without animation, so it is on top at once
    // and alerts can be presented on it immediately.
    void SetUp() override
    {
        ui::Animations::setEnabled(false);
        ui::AlertController::clearShownAlerts();
        ui::Application::shared().setDelegate(&delegate);
        navigation = new ui::NavigationController(new ui::ViewController);
        ui::Application::shared().launch(navigation);
        screen = new ui::ViewController;
        navigation->pushViewController(screen, false);
    }
    // Settles before removing the delegate, so replies still in flight are handled while the app
    // is intact.
    void TearDown() override
    {
        settle();
        ui::Application::shared().setDelegate(nullptr);
        ui::AlertController::clearShownAlerts();
    }

    // Lets every access reply under way arrive and be handled on the main thread.
    static void settle()
    {
        // Several rounds, because a reply handled on the main thread can start more pool work.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QThreadPool::globalInstance()->waitForDone(5000);
        }
        QCoreApplication::processEvents();
    }

    static QList<ui::AlertController::Shown> alerts() { return ui::AlertController::shownAlerts(); }

    // Chooses OK on the alert shown over screen, which lets the next queued alert be presented.
    void dismissAlert()
    {
        auto* alert = qobject_cast<ui::AlertController*>(screen->presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->chooseAction("OK"));
    }
};

// Every number is stored with the label "cell".
Contact contact(const QString& identifier, const QString& given, const QString& family, const QStringList& numbers)
{
    Contact result;
    result.identifier = identifier;
    result.givenName = given;
    result.familyName = family;
    for (const QString& number : numbers)
        result.phoneNumbers.append(PhoneNumber{"cell", number});
    return result;
}

}  // namespace

// Each case pairs a phone number with the username expected from it. "+1 (555) 301-0001" gives
// 15553010001, and "1-800-FLOWERS 3" gives 18003 because the letters are dropped.
TEST_F(AddressBookHelperTest, PhoneNumbersYieldTheirDecimalDigits)
{
    const struct {
        QString number;
        QString username;
    } cases[] = {
        {"+1 (555) 301-0001", "15553010001"},
        {"+44 20 7946 0958", "442079460958"},
        {"1-800-FLOWERS 3", "18003"},
        {"\u0660\u0661\u0662 301", "\u0660\u0661\u0662301"},
        {QString::fromUtf8("+1 \xf0\x90\x92\xa1\xf0\x90\x92\xa2"), QString::fromUtf8("1\xf0\x90\x92\xa1\xf0\x90\x92\xa2")},
        {QString::fromUtf8("\xf0\x9d\x9f\x8f-\xf0\x9f\x98\x80 2"), QString::fromUtf8("\xf0\x9d\x9f\x8f" "2")},
        {QString("7") + QChar(0xd835) + "8" + QChar(0xdfcf), "78"},
        {"ext. only", ""},
    };
    // A contact whose number has no digits, "ext. only", still yields a user, with an empty
    // username.
    for (const auto& c : cases) {
        const std::shared_ptr<User> user = AddressBookHelper::userFromContact(contact("id", "P", "Q", {c.number}));
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->username(), c.username) << c.number.toStdString();
    }
}

TEST_F(AddressBookHelperTest, UserFromContactPrefersACachedNumberAndOtherwiseCachesItsFirst)
{
    // A contact with no phone numbers yields nullptr.
    EXPECT_EQ(AddressBookHelper::userFromContact(contact("none", "No", "Numbers", {})), nullptr);

    auto cached = std::make_shared<User>();
    cached->setUsername("3020002");
    UserDatabase::addUser(cached);
    // The second number, 3020002, is already cached, so that user is returned and the first number
    // is not added.
    EXPECT_EQ(AddressBookHelper::userFromContact(contact("c1", "Two", "Numbers", {"302-0001", "302-0002"})), cached);
    EXPECT_FALSE(UserDatabase::containsUser("3020001"));

    // Neither number is cached, so the first one, 3020003, becomes the username and the new user
    // is cached.
    Contact fresh = contact("c2", "Fresh", "", {"302 0003", "302 0004"});
    fresh.imageData = QByteArray("image bytes");
    const std::shared_ptr<User> user = AddressBookHelper::userFromContact(fresh);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->username(), "3020003");
    EXPECT_EQ(user->contactIdentifier(), "c2");
    EXPECT_EQ(user->firstName(), "Fresh");
    EXPECT_EQ(user->lastName(), "") << "an empty family name is present, not absent";
    EXPECT_EQ(user->profileImageData(), QByteArray("image bytes"));
    EXPECT_EQ(UserDatabase::getUser("3020003"), user);
}

TEST_F(AddressBookHelperTest, LoadingByNumberKeepsTheLastOfSeveralContactsSharingIt)
{
    ContactStore::setAuthorizationStatus(Status::Authorized);
    // Three cards in a.vcf carry numbers whose digits are 13030000001. b.vcf adds a card with a
    // stray line, a card with its own identifier, and a card with no END line.
    ContactCards::write("a.vcf", ContactCards::card("First", "Sharer", {"+1 303 000 0001"}, "sharer-1")
                                     + ContactCards::generated(300)
                                     + ContactCards::card("Second", "Sharer", {"555", "(1) 303-000-0001"}, "sharer-2"));
    ContactCards::write("b.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Broken;Last;;;\nTEL:13030000001\ngarbage\nEND:VCARD\n"
                                     + ContactCards::card("Third", "Sharer", {"13030000001"}, "sharer-3")
                                     + "BEGIN:VCARD\nN:Unfinished;Card;;;\nTEL:13030000001\n");

    AddressBookHelper::loadUserFromAddressBook("13030000001");
    const std::shared_ptr<User> user = UserDatabase::getUser("13030000001");
    ASSERT_NE(user, nullptr);
    // The file's last card lacks its end but its properties are whole, so it is the last to carry the number.
    EXPECT_EQ(user->firstName(), "Card");
    // b.vcf#3 is the third card of b.vcf, which gives no identifier of its own.
    EXPECT_EQ(user->contactIdentifier(), "b.vcf#3");

    AddressBookHelper::loadUserFromAddressBook("15550");  // "+1 (555) 0" of the generated cards
    EXPECT_EQ(UserDatabase::getUser("15550")->contactIdentifier(), "generated-0");
    EXPECT_TRUE(alerts().isEmpty());
}

// "dana par" matches both Danas; the first one in the file, dana-1, is taken.
TEST_F(AddressBookHelperTest, UserForNameTakesTheFirstMatchAndReplacesTheCachedUser)
{
    ContactStore::setAuthorizationStatus(Status::Authorized);
    ContactCards::write("people.vcf", ContactCards::generated(200)
                                          + ContactCards::card("Dana", "Park", {"+1 304-000-0001"}, "dana-1")
                                          + ContactCards::card("Dana", "Parker", {"304 000 0002"}, "dana-2")
                                          + ContactCards::card("Nora", "Phoneless", {}, "nora-1")
                                          + ContactCards::card("Nora", "Phoneful", {"304 000 0003"}, "nora-2"));
    auto typedByNumber = std::make_shared<User>();
    typedByNumber->setUsername("13040000001");
    typedByNumber->setFirstName("typed");
    UserDatabase::addUser(typedByNumber);
    console.clear();

    const std::shared_ptr<User> dana = AddressBookHelper::userForName("dana par");
    ASSERT_NE(dana, nullptr);
    EXPECT_EQ(dana->contactIdentifier(), "dana-1");
    EXPECT_EQ(dana->username(), "13040000001");
    // dana has the same username as typedByNumber, so the table now returns dana in its place.
    EXPECT_EQ(UserDatabase::getUser("13040000001"), dana);
    EXPECT_EQ(console.lines().mid(0, 2), (QStringList{"got here!", "finished"}));

    // The first Nora has no number, so the lookup yields nullptr even though the second Nora has
    // one.
    EXPECT_EQ(AddressBookHelper::userForName("Nora"), nullptr) << "the first match has no number";
    EXPECT_EQ(AddressBookHelper::userForName("Nobody Here"), nullptr);
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(AddressBookHelperTest, LookUpsThatHaveToAskFindNobodyUntilAccessIsGranted)
{
    ContactCards::write("people.vcf", ContactCards::card("Eve", "Stone", {"305-000-0001"}, "eve")
                                          + ContactCards::card("Finn", "Stone", {"305-000-0002"}, "finn"));

    ContactStore::setNextPromptAnswer(true);
    int grants = 0;
    // The callback runs only for the lookup that triggered the prompt, and only once the grant
    // arrives.
    EXPECT_EQ(AddressBookHelper::userForName("Eve", [&grants] { ++grants; }), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&grants] { return grants == 1; }, 5000)) << "the caller hears of the grant";
    EXPECT_EQ(ContactStore::authorizationStatus(), Status::Authorized);
    EXPECT_FALSE(UserDatabase::containsUser("3050000001")) << "the grant adds nothing by itself";
    ASSERT_NE(AddressBookHelper::userForName("Eve", [&grants] { ++grants; }), nullptr) << "the next look-up finds her";
    settle();
    EXPECT_EQ(grants, 1) << "a look-up that did not ask hears nothing";

    // Resetting to NotDetermined makes loadUserFromAddressBook prompt again. The user is added
    // only after the answer arrives.
    ContactStore::setAuthorizationStatus(Status::NotDetermined);
    ContactStore::setNextPromptAnswer(true);
    AddressBookHelper::loadUserFromAddressBook("3050000002");
    EXPECT_FALSE(UserDatabase::containsUser("3050000002")) << "nothing before the person has answered";
    ASSERT_TRUE(QTest::qWaitFor([] { return UserDatabase::containsUser("3050000002"); }, 5000));
    EXPECT_TRUE(alerts().isEmpty());
}

// A declined prompt moves the status to Denied but shows no alert. Restricted access yields no
// user and no alert either.
TEST_F(AddressBookHelperTest, DeclinedPromptAndRestrictedAccessShowNothing)
{
    ContactCards::write("people.vcf", ContactCards::card("Gus", "Hill", {"306-000-0001"}));
    ContactStore::setNextPromptAnswer(false);
    AddressBookHelper::loadUserFromAddressBook("3060000001");
    settle();
    EXPECT_EQ(ContactStore::authorizationStatus(), Status::Denied);

    ContactStore::setAuthorizationStatus(Status::Restricted);
    EXPECT_EQ(AddressBookHelper::userForName("Gus"), nullptr);
    AddressBookHelper::loadUserFromAddressBook("3060000001");
    settle();
    EXPECT_FALSE(UserDatabase::containsUser("3060000001"));
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// Once access is Denied, every lookup shows its own alert. Each alert is dismissed so the next one
// can be presented.
TEST_F(AddressBookHelperTest, DeniedAccessShowsTheDenialAlertAtEveryLookUp)
{
    ContactCards::write("people.vcf", ContactCards::card("Ida", "Moss", {"307-000-0001"}));
    ContactStore::setAuthorizationStatus(Status::Denied);

    EXPECT_EQ(AddressBookHelper::userForName("Ida"), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return alerts().size() == 1; }, 5000));
    dismissAlert();
    AddressBookHelper::loadUserFromAddressBook("3070000001");
    ASSERT_TRUE(QTest::qWaitFor([] { return alerts().size() == 2; }, 5000));
    dismissAlert();

    for (const ui::AlertController::Shown& shown : alerts()) {
        EXPECT_EQ(shown.title, "Tovra");
        EXPECT_EQ(shown.actionTitles, QStringList{"OK"});
        // The message is the error's description and deniedSentence, separated by a blank line.
        const QStringList parts = shown.message.split("\n\n");
        ASSERT_EQ(parts.size(), 2) << shown.message.toStdString();
        EXPECT_TRUE(parts[0].contains("denied")) << "the error's description comes first";
        EXPECT_EQ(parts[1], deniedSentence);
    }
    EXPECT_FALSE(UserDatabase::containsUser("3070000001"));
    EXPECT_EQ(ContactStore::authorizationStatus(), Status::Denied);
}

// The alert goes on the last screen of the stack, not the root, and shows one OK action.
TEST_F(AddressBookHelperTest, MessageIsAnAlertOnTheLastScreenOfTheNavigationStack)
{
    AddressBookHelper::showMessage("No contacts were found matching the given name.");
    auto* alert = qobject_cast<ui::AlertController*>(screen->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(navigation->viewControllers().first()->presentedViewController(), nullptr);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts()[0].title, "Tovra");
    EXPECT_EQ(alerts()[0].message, "No contacts were found matching the given name.");
    EXPECT_EQ(alerts()[0].actionTitles, QStringList{"OK"});

    EXPECT_TRUE(alert->chooseAction("OK"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return screen->presentedViewController() == nullptr; }, 5000));
}

TEST_F(AddressBookHelperTest, MessageWithoutAWindowShowsNothing)
{
    Delegate windowless;
    ui::Application::shared().setDelegate(&windowless);
    AddressBookHelper::showMessage("nobody to see this");
    EXPECT_TRUE(alerts().isEmpty());
}

// With animations on, both messages wait for the push to finish. The second waits for the first to
// be dismissed, and they show in the order they were sent.
TEST_F(AddressBookHelperTest, MessagesWaitForAMoveAndForEachOtherAndShowInTheirOrder)
{
    ui::Animations::setEnabled(true);
    auto* next = new ui::ViewController;
    navigation->pushViewController(next, true);
    AddressBookHelper::showMessage("first");
    AddressBookHelper::showMessage("second");
    EXPECT_TRUE(alerts().isEmpty()) << "nothing is presented while the screen moves";

    ASSERT_TRUE(QTest::qWaitFor([this] { return !alerts().isEmpty(); }, 5000));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts()[0].message, "first");
    EXPECT_TRUE(qobject_cast<ui::AlertController*>(next->presentedViewController())->chooseAction("OK"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return alerts().size() == 2; }, 5000));
    EXPECT_EQ(alerts()[1].message, "second");
    auto* second = qobject_cast<ui::AlertController*>(next->presentedViewController());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->chooseAction("OK"));
    EXPECT_TRUE(QTest::qWaitFor([next] { return next->presentedViewController() == nullptr; }, 5000));
    ui::Animations::setEnabled(false);
}
