/*
 * Drives a ui::TextField through its QLineEdit with simulated keys, clicks, clipboard pastes and
 * undo, and checks what its delegate is asked and told. A RecordingDelegate keeps every proposed
 * change with its UTF-16 range and can refuse them all. It also logs begin, change, end and return
 * events as strings, so whole sequences can be compared. The fixture shows two fields in a root
 * view and makes the first one first responder before each test, so every event log starts with
 * begin. The keyboard tests also watch the KeyboardNotifications default center for show and hide
 * signals as focus moves.
 */
#include "Platform/UI/KeyboardNotifications.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextFieldDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Records rather than decides: allow gives every proposal the same answer, and asked keeps each
// range and text in the order they came.
struct RecordingDelegate : ui::TextFieldDelegate {
    bool allow = true;
    QList<std::pair<ui::TextRange, QString>> asked;
    // Entries read begin, end, return, or change: followed by the field's text at that moment.
    QStringList events;

    bool textFieldShouldChangeCharacters(ui::TextField*, const ui::TextRange& range, const QString& text) override
    {
        asked.append({range, text});
        return allow;
    }
    void textFieldDidChange(ui::TextField* field) override { events << "change:" + field->text(); }
    void textFieldDidBeginEditing(ui::TextField*) override { events << "begin"; }
    void textFieldDidEndEditing(ui::TextField*) override { events << "end"; }
    bool textFieldShouldReturn(ui::TextField*) override
    {
        events << "return";
        return false;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only field gets the delegate; other has none, which the keyboard tests rely on when they
        // count events.
        field = new ui::TextField(QRectF(10, 10, 200, 30));
        other = new ui::TextField(QRectF(10, 50, 200, 30));
        root.addSubview(field);
        root.addSubview(other);
        field->setDelegate(&delegate);
        root.show();
        root.activateWindow();
        // The fixture waits for the window to become active before asking for focus, and then
        // waits for the focus itself, which may arrive after the call returns.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
        ASSERT_TRUE(field->becomeFirstResponder());
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->isFirstResponder(); }, 2000));
    }

    ui::View root{QRectF(0, 0, 320, 200)};
    ui::TextField* field = nullptr;
    ui::TextField* other = nullptr;
    RecordingDelegate delegate;
};

TEST_F(TextFieldTest, EveryKindOfEditIsOfferedWithItsUtf16Range)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QSignalSpy changed(field, &ui::TextField::editingChanged);
    QTest::keyClicks(field->lineEdit(), "ab");
    QApplication::clipboard()->setText(smile);
    field->lineEdit()->paste();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(field->lineEdit(), Qt::Key_Home);
    QTest::keyClick(field->lineEdit(), Qt::Key_Delete);

    // Typed letters insert at the caret with length 0. The pasted character is two units long, so
    // one Backspace removes {2, 2}. Home then Delete removes the first letter at {0, 1}, leaving
    // b.
    const QList<std::pair<ui::TextRange, QString>> expected = {
        {{0, 0}, "a"}, {{1, 0}, "b"}, {{2, 0}, smile}, {{2, 2}, ""}, {{0, 1}, ""}};
    EXPECT_EQ(delegate.asked, expected);
    EXPECT_EQ(field->text(), "b");
    // Five accepted edits and one signal each; the event list has six entries because begin came
    // from the fixture.
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(delegate.events,
              (QStringList{"begin", "change:a", "change:ab", "change:ab" + smile, "change:ab", "change:b"}));
}

TEST_F(TextFieldTest, EditsAreOfferedWhereTheyHappened)
{
    // Each edit shares letters with the text around it, which a comparison of the texts would misplace.
    const struct {
        const char* name;
        QString text;
        ui::TextRange selection;
        QString input;  // pasted; a key when it is one of the keys below
        ui::TextRange range;
        QString replacement;
        QString after;
    } cases[] = {
        {"typed over everything", "Example", {0, 7}, "E", {0, 7}, "E", "E"},
        {"pasted over everything", "Exit now.", {0, 9}, "Exit plan.", {0, 9}, "Exit plan.", "Exit plan."},
        {"pasted at the start", "Every day", {0, 0}, "Every team ", {0, 0}, "Every team ", "Every team Every day"},
        {"pasted between repeats", "abab", {2, 0}, "ab", {2, 0}, "ab", "ababab"},
        {"backspace after the same letter", "aab", {2, 0}, "<backspace>", {1, 1}, "", "ab"},
        {"delete before the same letter", "abb", {1, 0}, "<delete>", {1, 1}, "", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.text);
        field->lineEdit()->setSelection(int(c.selection.location), int(c.selection.length));
        // An empty selection is set as a caret position.
        if (c.selection.length == 0)
            field->lineEdit()->setCursorPosition(int(c.selection.location));
        delegate.asked.clear();
        // A one-character input is typed, the two named keys are pressed, and anything longer goes
        // in through the clipboard as a paste.
        if (c.input == "<backspace>") {
            QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        } else if (c.input == "<delete>") {
            QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
        } else if (c.input.size() == 1) {
            QTest::keyClicks(field->lineEdit(), c.input);
        } else {
            QApplication::clipboard()->setText(c.input);
            field->lineEdit()->paste();
        }
        // Exactly one proposal per action: typing over a selection is one replacement, as in {0,
        // 7} with E, not a deletion followed by an insertion.
        ASSERT_EQ(delegate.asked.size(), 1);
        EXPECT_EQ(delegate.asked.first(), std::make_pair(c.range, c.replacement));
        EXPECT_EQ(field->text(), c.after);
    }
}

TEST_F(TextFieldTest, FocusComingBackSelectsNothingAndEndedEditingShowsTheStart)
{
    const QString longText = QString("Quarterly planning with every regional team ").repeated(3);
    field->setText(longText);
    // Tab is how the focus comes back when the screen above it goes.
    QTest::keyClick(field->lineEdit(), Qt::Key_Tab);
    ASSERT_TRUE(other->isFirstResponder());
    // When editing ends, the caret goes back to position 0, which shows the start of the text.
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 0);
    QTest::keyClick(other->lineEdit(), Qt::Key_Backtab);
    ASSERT_TRUE(field->isFirstResponder());
    // Coming back selects nothing and, as the appended ! shows, leaves the caret at the end rather
    // than at 0.
    EXPECT_FALSE(field->lineEdit()->hasSelectedText());
    QTest::keyClicks(field->lineEdit(), "!");
    EXPECT_EQ(field->text(), longText + "!");
}

TEST_F(TextFieldTest, RefusedEditsLeaveTheTextAsItWas)
{
    field->setText("keep");
    EXPECT_TRUE(delegate.asked.isEmpty());  // text set from code asks nobody
    delegate.allow = false;
    QSignalSpy changed(field, &ui::TextField::editingChanged);
    QTest::keyClicks(field->lineEdit(), "xy");
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QApplication::clipboard()->setText("pasted");
    field->lineEdit()->paste();
    field->lineEdit()->selectAll();
    field->lineEdit()->cut();
    EXPECT_EQ(field->text(), "keep");
    // Five refused proposals: x, y, the Backspace, the paste and the cut. None of them changed the
    // text or fired editingChanged.
    EXPECT_EQ(delegate.asked.size(), 5);
    EXPECT_EQ(changed.count(), 0);
    delegate.allow = true;
    // End puts the caret after keep, so the accepted s is appended.
    QTest::keyClick(field->lineEdit(), Qt::Key_End);
    QTest::keyClicks(field->lineEdit(), "s");
    EXPECT_EQ(field->text(), "keeps");
}

TEST_F(TextFieldTest, EditingEndsWithTheKeyboardAndReturnAsksTheDelegate)
{
    auto& keyboard = ui::KeyboardNotifications::defaultCenter();
    // Becoming first responder in SetUp already brought the keyboard up and logged begin.
    EXPECT_TRUE(keyboard.isKeyboardShown());
    EXPECT_EQ(delegate.events, QStringList{"begin"});
    QSignalSpy willHide(&keyboard, &ui::KeyboardNotifications::keyboardWillHide);
    QSignalSpy willShow(&keyboard, &ui::KeyboardNotifications::keyboardWillShow);

    // Return is offered to the delegate, which answers false, and it shows up in the log only as
    // return.
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(delegate.events, (QStringList{"begin", "return"}));

    // Ending editing resigns the field, tells its delegate, and announces exactly one keyboard
    // hide.
    root.endEditing(true);
    EXPECT_EQ(delegate.events, (QStringList{"begin", "return", "end"}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(willHide.count(), 1);
    EXPECT_FALSE(keyboard.isKeyboardShown());

    // The show is waited for, while the hide on resign is counted straight away.
    other->becomeFirstResponder();
    EXPECT_TRUE(QTest::qWaitFor([&] { return willShow.count() == 1; }, 2000));
    other->resignFirstResponder();
    EXPECT_EQ(willHide.count(), 2);
    EXPECT_EQ(delegate.events.size(), 3);  // the other field has a delegate of its own (none)
}

TEST_F(TextFieldTest, TheKeyboardStaysUpWhileTheFocusMovesFromOneFieldToAnother)
{
    auto& keyboard = ui::KeyboardNotifications::defaultCenter();
    QSignalSpy willHide(&keyboard, &ui::KeyboardNotifications::keyboardWillHide);
    QSignalSpy willShow(&keyboard, &ui::KeyboardNotifications::keyboardWillShow);
    // As a screen does that puts its keyboard away: whatever edits when it goes ends.
    QObject::connect(&keyboard, &ui::KeyboardNotifications::keyboardWillHide, &root, [this] { root.endEditing(true); });

    // Clicking other ends field's editing without hiding the keyboard: one show for the new field
    // and no hide, so the connected endEditing never runs.
    QTest::mouseClick(other->lineEdit(), Qt::LeftButton, {}, QPoint(150, 15));
    EXPECT_TRUE(other->isFirstResponder());
    EXPECT_EQ(delegate.events, (QStringList{"begin", "end"}));
    EXPECT_EQ(willShow.count(), 1);
    EXPECT_EQ(willHide.count(), 0);
    EXPECT_TRUE(keyboard.isKeyboardShown());

    QTest::mouseClick(field->lineEdit(), Qt::LeftButton, {}, QPoint(150, 15));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(willHide.count(), 0);

    // Handed over, then taken away before the next one began: the keyboard still goes.
    QObject::connect(field, &ui::TextField::editingDidEnd, &root, [this] { other->resignFirstResponder(); });
    // field ends editing as other takes focus, and the connected slot resigns other at once. No
    // field is left first responder, and the keyboard hides exactly once after the event loop
    // runs.
    other->becomeFirstResponder();
    EXPECT_FALSE(other->isFirstResponder());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !keyboard.isKeyboardShown(); }, 2000));
    EXPECT_EQ(willHide.count(), 1);
}

}  // namespace

TEST_F(TextFieldTest, UndoAndRedoTakeBackThePersonsEditsAndAreOfferedAsEdits)
{
    QLineEdit* edit = field->lineEdit();
    QTest::keyClicks(edit, "ab");
    // Runs one undo or redo, then checks that the text changed and that the field and its line
    // edit agree. It also checks that exactly one new proposal was made, that its range and
    // replacement turn the earlier text into the current one, and that the last change event
    // carries that text.
    const auto undoes = [&](const std::function<void()>& act, const QString& before) {
        const qsizetype asked = delegate.asked.size();
        act();
        EXPECT_NE(field->text(), before);
        EXPECT_EQ(field->text(), edit->text());
        ASSERT_EQ(delegate.asked.size(), asked + 1);
        const auto& [range, replacement] = delegate.asked.last();
        EXPECT_EQ(QString(before).replace(range.location, range.length, replacement), field->text());
        EXPECT_EQ(delegate.events.last(), "change:" + field->text());
    };
    // An undo of the typed ab need not remove both letters, so undone keeps whatever it left for
    // the redo checks.
    undoes([&] { QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier); }, "ab");
    const QString undone = field->text();
    undoes([&] { QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }, undone);
    EXPECT_EQ(field->text(), "ab");
    // The context menu's Undo and Redo.
    undoes([&] { edit->undo(); }, "ab");
    undoes([&] { edit->redo(); }, undone);

    // An undo the delegate refuses leaves the text.
    delegate.allow = false;
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "ab");
    // The line edit is rolled back as well as the field's own text.
    EXPECT_EQ(edit->text(), "ab");
}
