/*
 * Tests a contacts permission prompt opened over a window while a name is being typed into it.
 * Each test calls ask(), which opens the prompt, finds it among the window's children and records
 * every answer in `answers`. The tests check four things: the prompt's alert look, that keys
 * already in flight never answer it, that keys answer it once it accepts them, and that a click
 * answers exactly once. `press` sends keys to whatever holds the focus, so the tests also check
 * where the focus goes.
 */
#include "Platform/ContactsUI/ContactsAccessPrompt.h"

#include "Platform/UI/Font.h"
#include "Platform/UI/Window.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <optional>

using contacts::ContactsAccessPrompt;

namespace {

// A window in which a name is being typed when the prompt opens.
class ContactsAccessPromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The field gets the focus and a typed "S", so the prompt opens in the middle of typing,
        // and later checks can see whether further keys reached the field.
        field = new QLineEdit(&window);
        field->setGeometry(10, 100, 300, 30);
        window.show();
        window.activateWindow();
        // Focus and key delivery depend on an active window, so the test stops here if the window
        // never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::keyClicks(field, "S");
    }

    void ask()
    {
        // The callback only appends, so the number of entries in `answers` shows how many times
        // the prompt answered.
        ContactsAccessPrompt::ask([this](bool allow) { answers.append(allow); });
        // The prompt is found by object name among the window's children. `prompt` is a QPointer,
        // so it reads as null once the prompt is deleted.
        prompt = window.findChild<ContactsAccessPrompt*>("ContactsAccessPrompt");
        ASSERT_NE(prompt, nullptr);
    }
    // A key as the keyboard sends it: to whatever has the focus.
    static void press(Qt::Key key, const QString& text = QString())
    {
        // Unlike QTest::keyClick aimed at one widget, the key goes where a real keystroke would
        // go, so a prompt that failed to take the focus would let the key reach the field.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::sendKeyEvent(QTest::Click, focus, key, text, Qt::NoModifier);
    }
    QPushButton* button(const char* name) const { return prompt->findChild<QPushButton*>(name); }

    TestScreen screen{QSizeF(375, 667)};
    ui::Window window;
    QLineEdit* field = nullptr;
    QPointer<ContactsAccessPrompt> prompt;
    QList<bool> answers;
};

TEST_F(ContactsAccessPromptTest, LiesOverTheWindowInTheAlertLook)
{
    ask();
    EXPECT_TRUE(prompt->isVisible());
    // The prompt covers the whole window instead of only a box within it.
    EXPECT_EQ(prompt->frame(), window.bounds());
    auto* title = prompt->findChild<QLabel*>("alertTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8("\u201C%1\u201D Would Like to Access Your Contacts")
                                 .arg(QGuiApplication::applicationDisplayName()));
    EXPECT_EQ(title->font(), ui::Font::systemFont(17, ui::Font::Weight::Semibold).toQFont());
    ASSERT_TRUE(button("AllowButton") && button("DontAllowButton"));
    EXPECT_EQ(button("AllowButton")->text(), "Allow");
    EXPECT_EQ(button("AllowButton")->font(), ui::Font::systemFont(17, ui::Font::Weight::Semibold).toQFont());
    EXPECT_EQ(button("DontAllowButton")->text(), "Don't Allow");
    EXPECT_EQ(button("DontAllowButton")->font(), ui::Font::systemFont(17).toQFont());
    // Opening the prompt moves the focus off the field.
    EXPECT_EQ(QApplication::focusWidget(), prompt) << "the name field no longer takes the keys";
}

TEST_F(ContactsAccessPromptTest, KeysTypedAsItOpensNeverAnswerIt)
{
    ask();
    // Types the rest of a name, one character at a time, as it would arrive just after the prompt
    // opened.
    for (const QChar c : QStringLiteral("ofia Alvarez"))
        press(c == ' ' ? Qt::Key_Space : Qt::Key(c.toUpper().unicode()), c);
    // These are the keys that answer the prompt once it is ready. Arriving this early, none of
    // them may count.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Escape})
        press(key);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_TRUE(prompt && prompt->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), prompt);
    // The field still holds only the "S" typed in SetUp.
    EXPECT_EQ(field->text(), "S") << "keys meant for the field are not typed under the prompt";
}

TEST_F(ContactsAccessPromptTest, OnceShownTheKeysAnswerAsADesktopDialogsDo)
{
    const struct {
        const char* name;
        QList<Qt::Key> keys;
        bool allow;
    } cases[] = {
        {"Return allows", {Qt::Key_Return}, true},
        {"Escape does not allow", {Qt::Key_Escape}, false},
        {"Tab reaches Don't Allow first", {Qt::Key_Tab, Qt::Key_Return}, false},
        {"and then Allow", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, true},
        {"Tab goes round", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, false},
        {"Shift+Tab starts from Allow", {Qt::Key_Backtab, Qt::Key_Return}, true},
        {"Escape on a focused Allow", {Qt::Key_Backtab, Qt::Key_Escape}, false},
    };
    for (const auto& c : cases) {
        answers.clear();
        // The focus goes back to the field before each case, so the check after the answer sees it
        // returned to the field.
        field->setFocus();
        ask();
        // Keys are only acted on once acceptsKeys() is true, so the case waits up to 5 s for that
        // before pressing anything.
        ASSERT_TRUE(QTest::qWaitFor([this] { return prompt->acceptsKeys(); }, 5000));
        for (const Qt::Key key : c.keys)
            press(key);
        EXPECT_EQ(answers, QList<bool>{c.allow}) << c.name;
        EXPECT_FALSE(prompt && prompt->isVisible()) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), field) << c.name << ": typing goes on where it was";
        // The prompt is deleted some time after it hides. Waiting here keeps the next case's
        // findChild from finding this prompt instead of the new one.
        ASSERT_TRUE(QTest::qWaitFor([this] { return prompt.isNull(); }, 2000));
    }
}

TEST_F(ContactsAccessPromptTest, AClickOnAButtonAnswersAtOnceAndOnlyOnce)
{
    const struct {
        const char* button;
        bool allow;
    } cases[] = {{"AllowButton", true}, {"DontAllowButton", false}};
    for (const auto& c : cases) {
        answers.clear();
        ask();
        // A QPointer, because the first click may delete the button.
        QPointer<QPushButton> tapped = button(c.button);
        ASSERT_NE(tapped, nullptr);
        QTest::mouseClick(tapped, Qt::LeftButton);
        // The second click is only sent if the button still exists. Either way, `answers` must
        // hold the single answer from the first click.
        if (tapped)
            QTest::mouseClick(tapped, Qt::LeftButton);
        EXPECT_EQ(answers, QList<bool>{c.allow}) << c.button;
        EXPECT_TRUE(QTest::qWaitFor([this] { return prompt.isNull(); }, 2000));
    }
}

}  // namespace
