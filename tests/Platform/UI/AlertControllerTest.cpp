#include "Platform/UI/AlertController.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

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
        ui::AlertController::clearNextAnswer();
        screen = new ui::ViewController;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
    }
    void TearDown() override { ui::AlertController::clearNextAnswer(); }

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
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert.isNull(); }, 1000));
}

TEST_F(AlertControllerTest, AnAnswerGivenAheadOfTimeAnswersTheNextAlertOnly)
{
    ui::AlertController::setNextAnswer("OK");
    int handled = 0;
    screen->presentViewController(makeAlert(&handled), false);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    QPointer<ui::AlertController> second = makeAlert(&handled);
    screen->presentViewController(second, false);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(screen->presentedViewController(), second);
    EXPECT_FALSE(second->chooseAction("Nope"));
    EXPECT_TRUE(second->chooseAction("OK"));
    EXPECT_EQ(handled, 2);

    const auto shown = ui::AlertController::shownAlerts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, "Tovra");
    EXPECT_EQ(shown[0].message, "Something happened.");
    EXPECT_EQ(shown[0].actionTitles, QStringList{"OK"});
}

}  // namespace
