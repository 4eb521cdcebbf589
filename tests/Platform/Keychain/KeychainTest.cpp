/*
 * Tests saving, loading and removing a map of values under one account name through the keychain.
 * Each test runs against a PrivateKeychainService, and the account is removed before and after
 * every test. One test checks that a call does not run queued timers or clicks while it is in
 * progress. Another launches a child process in which the secret service cannot be reached, and
 * there every call must fail with an error message instead of hanging.
 */
#include "Platform/Keychain/Keychain.h"

#include "Support/PrivateKeychainService.h"
#include "Support/WithoutSecretService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using platform::Keychain;

namespace {

const QString account = QStringLiteral("KeychainTestAccount");

class KeychainTest : public ::testing::Test {
protected:
    // As a fixture member it is built before SetUp and destroyed after TearDown, so it spans every
    // keychain call in a test.
    PrivateKeychainService service;

    // Removing the account at both ends means no test sees an item left behind by an earlier one.
    void SetUp() override { Keychain::remove(account); }
    void TearDown() override { Keychain::remove(account); }
};

}  // namespace

TEST_F(KeychainTest, SavedDictionaryLoadsBackWithItsTypes)
{
    // The password holds a non-ASCII letter and embedded quotes, and `count` is a number, to check
    // that values and their types survive the round trip.
    const QVariantMap data{{"username", "15551234567"}, {"password", "s\u00e9cret \"quoted\""}, {"count", 3}};
    QString error;
    ASSERT_TRUE(Keychain::save(account, data, &error)) << error.toStdString();

    const std::optional<QVariantMap> loaded = Keychain::load(account);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->value("username"), QVariant("15551234567"));
    EXPECT_EQ(loaded->value("password"), QVariant("s\u00e9cret \"quoted\""));
    EXPECT_EQ(loaded->value("count").toInt(), 3);
    EXPECT_NE(loaded->value("count").typeId(), QMetaType::QString) << "a number stays a number";
    EXPECT_EQ(loaded->value("username").typeId(), QMetaType::QString);
}

TEST_F(KeychainTest, SavingAgainReplacesTheItem)
{
    ASSERT_TRUE(Keychain::save(account, {{"username", "1"}, {"password", "a"}}));
    ASSERT_TRUE(Keychain::save(account, {{"username", "2"}}));
    // The second save drops the password key instead of merging it with the first save's map.
    EXPECT_EQ(Keychain::load(account), (QVariantMap{{"username", "2"}}));
}

TEST_F(KeychainTest, MissingItemLoadsNothingWithoutAnError)
{
    QString error;
    EXPECT_FALSE(Keychain::load(account, &error).has_value());
    // A missing item gives an empty optional with no error, which keeps it distinct from a service
    // failure.
    EXPECT_TRUE(error.isEmpty()) << "a missing item is not a service failure";
    EXPECT_TRUE(Keychain::remove(account, &error)) << "the secret service removes nothing without complaint";
}

TEST_F(KeychainTest, DeletedItemIsGone)
{
    ASSERT_TRUE(Keychain::save(account, {{"username", "1"}}));
    QString error;
    EXPECT_TRUE(Keychain::remove(account, &error)) << error.toStdString();
    EXPECT_FALSE(Keychain::load(account).has_value());
}

TEST_F(KeychainTest, TimersAndClicksQueuedBeforeACallRunOnlyAfterIt)
{
    QPushButton button("log in");
    button.resize(100, 40);
    button.show();
    int clicks = 0;
    int timeouts = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const struct {
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"save", [] { Keychain::save(account, {{"username", "1"}}); }},
        {"load", [] { Keychain::load(account); }},
        {"remove", [] { Keychain::remove(account); }},
    };
    // For each call, a zero-delay timer and a press/release pair are queued first. If the call
    // spun the event loop, they would already have run when it returned.
    for (const auto& c : calls) {
        clicks = timeouts = 0;
        QTimer::singleShot(0, [&timeouts] { ++timeouts; });
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(&button, new QMouseEvent(type, QPointF(10, 10), button.mapToGlobal(QPointF(10, 10)),
                                                                 Qt::LeftButton, type == QEvent::MouseButtonPress
                                                                     ? Qt::LeftButton : Qt::NoButton,
                                                                 Qt::NoModifier));
        }
        c.call();
        EXPECT_EQ(timeouts, 0) << c.name << ": the timer ran inside the call";
        EXPECT_EQ(clicks, 0) << c.name << ": the click ran inside the call";
        // Once the call has returned, the event loop must deliver both the timer and the click,
        // each exactly once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return timeouts == 1 && clicks == 1; }, 2000)) << c.name;
    }
}

// Run by the test below in a process whose session bus leads nowhere.
TEST(KeychainWithoutService, DISABLED_EveryCallFails)
{
    QString error;
    EXPECT_FALSE(Keychain::save(account, {{"username", "1"}}, &error));
    EXPECT_FALSE(error.isEmpty());

    error.clear();
    EXPECT_FALSE(Keychain::load(account, &error).has_value());
    EXPECT_FALSE(error.isEmpty());

    error.clear();
    EXPECT_FALSE(Keychain::remove(account, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(KeychainWithoutService, ReportsErrorsInsteadOfHanging)
{
    QString output;
    // Only the named disabled test runs in the child process, and its captured output is printed
    // if it fails.
    EXPECT_TRUE(WithoutSecretService::runTest("KeychainWithoutService.DISABLED_EveryCallFails", &output))
        << output.toStdString();
}
