/*
 * Tests the alert controller presented from a view controller in a window. It covers the labels
 * and buttons it builds, dismissal by tapping, wrapping of long text, and answering from the
 * keyboard. The controller keeps a list of shown alerts and a preset next answer, both reached
 * through static members, so SetUp clears both and TearDown clears the answer again.
 * chooseAction() answers by action title and is also used to dismiss an alert left open by a test.
 */
#include "Platform/UI/AlertController.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class AlertControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::AlertController::clearShownAlerts();
        // A preset answer left over from another test would silently answer this test's alert.
        ui::AlertController::clearNextAnswer();
        screen = new ui::ViewController;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
    }
    void TearDown() override { ui::AlertController::clearNextAnswer(); }

    // Returns a QPointer so callers can see when the alert is deleted after it is dismissed. Every
    // tap on OK adds one to *handled.
    QPointer<ui::AlertController> makeAlert(int* handled)
    {
        auto* alert = new ui::AlertController("Tovra", "Something happened.");
        alert->addAction("OK", ui::AlertController::ActionStyle::Default, [handled] { ++*handled; });
        return alert;
    }

    ui::Window window;
    ui::ViewController* screen = nullptr;
};

TEST_F(AlertControllerTest, ShowsTitleMessageAndActionsUntilAnActionIsTapped)
{
    int handled = 0;
    QPointer<ui::AlertController> alert = makeAlert(&handled);
    screen->presentViewController(alert, true);

    ASSERT_EQ(screen->presentedViewController(), alert);
    auto* title = window.findChild<QLabel*>("alertTitle");
    auto* message = window.findChild<QLabel*>("alertMessage");
    auto* ok = window.findChild<QPushButton*>("alertAction:OK");
    ASSERT_TRUE(title && message && ok);
    EXPECT_EQ(title->text(), "Tovra");
    EXPECT_EQ(message->text(), "Something happened.");
    EXPECT_TRUE(ok->isVisible());
    EXPECT_EQ(handled, 0);

    QTest::mouseClick(ok, Qt::LeftButton);
    // The handler runs once, and the alert is no longer presented straight after the click.
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // The alert is deleted after dismissal, not during the click, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert.isNull(); }, 1000));
}

TEST_F(AlertControllerTest, LongNamesWrapAnywhereAndTheWholeMessageShows)
{
    // Long runs without spaces test wrapping inside words. One folder name repeated four times and
    // 120 "x" characters give segments far wider than the alert.
    const QString path = "/home/someone/.local/share/" + QString("averyveryverylongfoldername").repeated(4) +
                         "/tovra-" + QString("x").repeated(120) + ".sqlite";
    const QString text = "Unable to open the store " + path + ": allow writing to the file " + path +
                         ", then start again.";
    auto* alert = new ui::AlertController("Tovra", text);
    alert->addAction("OK", ui::AlertController::ActionStyle::Default);
    screen->presentViewController(alert, true);
    auto* box = window.findChild<QWidget*>("alertBox");
    auto* message = window.findChild<QLabel*>("alertMessage");
    ASSERT_TRUE(box && message);
    // The label may hold zero-width spaces (U+200B) to allow breaks inside long names. With them
    // removed, the text equals the original.
    EXPECT_EQ(message->text().remove(QChar(0x200B)), text);
    // Every line fits the box's width, and the lines the width takes fit its height.
    EXPECT_LE(message->minimumSizeHint().width(), message->width());
    EXPECT_LE(message->geometry().left(), box->width());
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_LE(message->geometry().bottom(), box->height());
    // Answering the alert dismisses it, so it does not stay presented.
    EXPECT_TRUE(alert->chooseAction("OK"));
}

TEST_F(AlertControllerTest, ReturnAndEscapeAnswerWithThePreferredAndTheCancelAction)
{
    using Style = ui::AlertController::ActionStyle;
    const QList<std::pair<QString, Style>> okOnly = {{"OK", Style::Default}};
    const QList<std::pair<QString, Style>> cancelOrDelete = {{"Cancel", Style::Cancel}, {"Delete", Style::Destructive}};
    const QList<std::pair<QString, Style>> twoAlike = {{"Left", Style::Default}, {"Right", Style::Default}};
    const struct {
        const char* name;
        QList<std::pair<QString, Style>> actions;
        QList<Qt::Key> keys;
        // An empty `chosen` also means that, after the keys, the alert is still presented.
        QString chosen;  // empty: the alert stays
    } cases[] = {
        {"the only action on Return", okOnly, {Qt::Key_Return}, "OK"},
        {"the only action on Escape too", okOnly, {Qt::Key_Escape}, "OK"},
        {"no cancel action among two for Escape", twoAlike, {Qt::Key_Escape}, ""},
        {"the one that is not cancel on Return", cancelOrDelete, {Qt::Key_Enter}, "Delete"},
        {"the cancel action on Escape", cancelOrDelete, {Qt::Key_Escape}, "Cancel"},
        {"Tab goes round the buttons, Space taps", cancelOrDelete, {Qt::Key_Tab, Qt::Key_Space}, "Cancel"},
        {"no preferred action: Return taps the focused one", twoAlike, {Qt::Key_Tab, Qt::Key_Return}, "Right"},
    };
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString chosen;
        QPointer<ui::AlertController> alert = new ui::AlertController("Tovra", "Sure?");
        for (const auto& [title, style] : c.actions)
            alert->addAction(title, style, [&chosen, title] { chosen = title; });
        screen->presentViewController(alert, false);
        for (const Qt::Key key : c.keys) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        EXPECT_EQ(chosen, c.chosen);
        // The alert is gone exactly when a choice was made.
        EXPECT_EQ(screen->presentedViewController() == nullptr, !c.chosen.isEmpty());
        // An alert the keys left open is answered with its first action, so the next case starts
        // without one presented.
        if (alert)
            alert->chooseAction(c.actions.first().first);
    }
}

TEST_F(AlertControllerTest, AnAnswerGivenAheadOfTimeAnswersTheNextAlertOnly)
{
    // The preset answer is used on the next presentation only. The second alert below stays up
    // until it is answered.
    ui::AlertController::setNextAnswer("OK");
    int handled = 0;
    screen->presentViewController(makeAlert(&handled), false);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    QPointer<ui::AlertController> second = makeAlert(&handled);
    screen->presentViewController(second, false);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(screen->presentedViewController(), second);
    // An unknown title returns false and leaves the alert presented and its handler unrun.
    EXPECT_FALSE(second->chooseAction("Nope"));
    EXPECT_TRUE(second->chooseAction("OK"));
    EXPECT_EQ(handled, 2);

    // The alert answered by the preset still counts as shown, so there are two records.
    const auto shown = ui::AlertController::shownAlerts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, "Tovra");
    EXPECT_EQ(shown[0].message, "Something happened.");
    EXPECT_EQ(shown[0].actionTitles, QStringList{"OK"});
}

}  // namespace
