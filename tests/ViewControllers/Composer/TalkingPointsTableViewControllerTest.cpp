/*
 * Tests the talking-points page and the editor it presents. They cover the grey example text that
 * stands in for an empty point, the 150-character limit applied on every change, paste, retyping,
 * keyboard-only use, removal of rows, and undo and redo across the example. TalkingPointsTest
 * opens page 1 and activates the window, so that focus and key events reach the editor. openEditor
 * taps the new-point row and waits for focus. input, paste and counter drive and read that editor.
 * save presses the right bar button and reports whether the editor closed. rowTexts reads the
 * saved points back from section 1.
 */
#include "ComposerFixture.h"

#include "Cells/TalkingPointsTableViewCell.h"
#include "Model/TalkingPoint.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationItem.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/DoubleClick.h"
#include "Support/LetTransitionsRun.h"
#include "ViewControllers/Composer/TalkingPointComposerViewController.h"
#include "ViewControllers/Composer/TalkingPointsTableViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

using Editor = TalkingPointComposerViewController;

class TalkingPointsTest : public ComposerFixture {
protected:
    void SetUp() override
    {
        ComposerFixture::SetUp();
        showPage(1);
        // Without an active window the editor's text view cannot take focus, and the
        // first-responder wait in openEditor and the Tab tests would fail.
        activateWindow();
    }

    TalkingPointsTableViewController* page() const { return visiblePage<TalkingPointsTableViewController>(); }

    // Taps the new-point row and waits until the editor has the focus.
    Editor* openEditor()
    {
        // Lays out the table first so that the row exists to be tapped.
        page()->tableView()->layoutIfNeeded();
        // Section 2, row 0 is the new-point row below the list.
        page()->tableView()->tapRow({0, 2});
        Editor* editor = presentedForm<Editor>();
        EXPECT_NE(editor, nullptr);
        if (editor) {
            // Waits up to 2000 ms, because focus can arrive only after the editor has been
            // presented.
            EXPECT_TRUE(QTest::qWaitFor([&] { return editor->textView()->isFirstResponder(); }, 2000));
        }
        return editor;
    }
    // Key events and pastes go to the underlying QTextEdit, so the editor's own change handling
    // runs as it would for a user.
    static QTextEdit* input(Editor& editor) { return editor.textView()->textEdit(); }
    static void paste(Editor& editor, const QString& text)
    {
        // Pastes through the clipboard, so the text arrives in one insertion rather than as
        // keystrokes.
        QApplication::clipboard()->setText(text);
        input(editor)->paste();
    }
    static QString counter(Editor& editor) { return editor.characterCountLabel()->text(); }
    // Taps save; true when the editor closed.
    bool save(Editor& editor)
    {
        // The right bar item is save and the left is cancel. The editor stays open when save is
        // refused.
        editor.navigationItem()->rightBarButtonItem()->trigger();
        return presentedForm<Editor>() == nullptr;
    }
    QStringList rowTexts() const
    {
        QStringList texts;
        page()->tableView()->layoutIfNeeded();
        for (int row = 0; row < page()->tableView()->numberOfRows(1); ++row) {
            auto* cell = qobject_cast<TalkingPointsTableViewCell*>(page()->tableView()->cellForRow({row, 1}));
            // A missing cell shows up as "<no cell>" in the compared list, instead of a null
            // dereference.
            texts << (cell ? cell->talkingPointLabel()->text() : QStringLiteral("<no cell>"));
        }
        return texts;
    }
};

TEST_F(TalkingPointsTest, TheEditorStartsOnTheExampleWhichCannotBeSaved)
{
    Editor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textView()->text(), Editor::exampleText());
    // The example's grey, given as 0–255 components scaled to 0–1.
    EXPECT_EQ(editor->textView()->textColor(), ui::Color(210 / 255.0, 215 / 255.0, 220 / 255.0));
    EXPECT_EQ(editor->textView()->selectedRange(), (ui::TextRange{0, 0}));
    // The example counts as empty text, so all 150 characters are left.
    EXPECT_EQ(counter(*editor), "150 characters left");
    EXPECT_FALSE(save(*editor));

    // Deleting part of the example leaves an example; the next insertion replaces what is left.
    editor->textView()->setSelectedRange({0, 9});
    QTest::keyClick(input(*editor), Qt::Key_Backspace);
    EXPECT_EQ(editor->textView()->text(), Editor::exampleText().mid(9));
    EXPECT_EQ(editor->textView()->textColor(), Editor::exampleColor());
    EXPECT_FALSE(save(*editor));
    // A single typed letter replaces all that is left of the example and turns the text black.
    QTest::keyClicks(input(*editor), "x");
    EXPECT_EQ(editor->textView()->text(), "x");
    EXPECT_EQ(editor->textView()->textColor(), ui::Color::black());

    // Cancel closes the editor without adding a point.
    editor->navigationItem()->leftBarButtonItem()->trigger();
    EXPECT_EQ(presentedForm<Editor>(), nullptr);
    EXPECT_TRUE(composer->meeting()->talkingPoints().isEmpty());
}

TEST_F(TalkingPointsTest, TypingReplacesTheExampleAndDeletingEverythingBringsItBack)
{
    Editor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(input(*editor), "a");
    EXPECT_EQ(editor->textView()->text(), "a");
    EXPECT_EQ(editor->textView()->textColor(), ui::Color::black());
    // 150 minus one typed character leaves 149.
    EXPECT_EQ(counter(*editor), "149 characters left");

    QTest::keyClick(input(*editor), Qt::Key_Backspace);
    EXPECT_EQ(editor->textView()->text(), Editor::exampleText());
    EXPECT_EQ(editor->textView()->textColor(), Editor::exampleColor());
    EXPECT_EQ(counter(*editor), "150 characters left");
    // When the example comes back, the caret returns to its start.
    EXPECT_EQ(editor->textView()->selectedRange(), (ui::TextRange{0, 0}));
}

TEST_F(TalkingPointsTest, TextIsCutToTheLimitOnEveryChange)
{
    const struct {
        const char* name;
        QString pasted;
        QString typedAfter;
        QString kept;
        QString counter;
        bool saves;
    } cases[] = {
        {"200 letters pasted", QString(200, 'b'), "", QString(150, 'b'), "0 characters left", true},
        // The last character is lost wherever the caret stood.
        {"one more inside", QString(149, 'c') + "d", "e", QString(10, 'c') + "e" + QString(139, 'c'),
         "0 characters left", true},
        {"one unit left", QString(149, 'f'), "", QString(149, 'f'), "1 characters left", true},
        {"blanks only", "   ", "", "   ", "147 characters left", true},
        // 150 characters of 151 code units cannot be cut to 150 characters: the counter tells, save refuses.
        {"a character of two units", QString(149, 'g') + QString::fromUtf8("\xF0\x9F\x98\x80"), "",
         QString(149, 'g') + QString::fromUtf8("\xF0\x9F\x98\x80"), "-1 characters left", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        paste(*editor, c.pasted);
        if (!c.typedAfter.isEmpty()) {
            // Moves the caret to offset 10 with nothing selected, so the typed text goes inside
            // the pasted text.
            editor->textView()->setSelectedRange({10, 0});
            QTest::keyClicks(input(*editor), c.typedAfter);
        }
        EXPECT_EQ(editor->textView()->text(), c.kept);
        EXPECT_EQ(counter(*editor), c.counter);
        EXPECT_EQ(save(*editor), c.saves);
        // A saved point is appended, so it is the last one. Refused cases are cancelled so that
        // the next case opens a fresh editor.
        if (c.saves) {
            ASSERT_FALSE(composer->meeting()->talkingPoints().isEmpty());
            EXPECT_EQ(composer->meeting()->talkingPoints().last()->text(), c.kept);
        } else {
            editor->navigationItem()->leftBarButtonItem()->trigger();
        }
    }
}

TEST_F(TalkingPointsTest, PastedAndRetypedTextIsSavedExactly)
{
    // Texts that share their first and last letters with the example and with one another.
    const struct {
        const char* name;
        bool selectsAll;
        bool pastes;
        QString text;
    } cases[] = {
        {"pasted at the caret", false, true, "Every team reports"},
        {"pasted over the selected example", true, true, "Exit plan."},
        {"typed over the selected example", true, false, "Every team reports"},
        {"typed at the caret", false, false, "Exit plan."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        for (int round = 0; round < 2; ++round) {
            // The second round goes over the text of the first, as someone retyping it does.
            if (c.selectsAll || round == 1)
                QTest::keyClick(input(*editor), Qt::Key_A, Qt::ControlModifier);
            if (c.pastes)
                paste(*editor, c.text);
            else
                QTest::keyClicks(input(*editor), c.text);
            // The text must equal the input exactly after each round, with nothing of the example
            // or the previous round left.
            EXPECT_EQ(editor->textView()->text(), c.text);
        }
        ASSERT_TRUE(save(*editor));
        EXPECT_EQ(composer->meeting()->talkingPoints().last()->text(), c.text);
    }
}

TEST_F(TalkingPointsTest, TheKeyboardAloneSavesAPoint)
{
    Editor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(input(*editor), "Budget");
    // Tab stays on the editor: its text and its two buttons.
    const auto focused = [] {
        auto* button = qobject_cast<ui::Button*>(QApplication::focusWidget());
        return button ? button->currentTitle() : QStringLiteral("text");
    };
    QStringList reached;
    // Three Tabs must visit each of the three stops. The list is sorted, so the order of the
    // visits does not matter.
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << focused();
    }
    reached.sort();
    EXPECT_EQ(reached, (QStringList{"cancel", "save", "text"}));
    // Tabs on, at most three times, until save has the focus.
    for (int press = 0; press < 3 && focused() != "save"; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(focused(), "save");
    // Space presses the focused save button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(presentedForm<Editor>(), nullptr);
    EXPECT_EQ(rowTexts(), QStringList{"Budget"});
}

TEST_F(TalkingPointsTest, EscapeCancelsTheEditorAsItsCancelButtonDoes)
{
    Editor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(input(*editor), "Budget");
    // Escape closes the editor like cancel, and the typed text is not saved.
    QTest::keyClick(input(*editor), Qt::Key_Escape);
    EXPECT_EQ(presentedForm<Editor>(), nullptr);
    EXPECT_TRUE(composer->meeting()->talkingPoints().isEmpty());
}

TEST_F(TalkingPointsTest, SavedPointsAreListedInOrderAndRemovedByTheirRows)
{
    // The duplicate "Budget" is saved as a separate point.
    for (const QString& text : {QStringLiteral("Budget"), QStringLiteral("Hiring"), QStringLiteral("Budget")}) {
        Editor* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(input(*editor), text);
        ASSERT_TRUE(save(*editor));
    }
    EXPECT_EQ(rowTexts(), (QStringList{"Budget", "Hiring", "Budget"}));
    // A point saved from the editor has no relevant users.
    EXPECT_TRUE(composer->meeting()->talkingPoints().last()->relevantUsers().isEmpty());

    auto* middle = qobject_cast<TalkingPointsTableViewCell*>(page()->tableView()->cellForRow({1, 1}));
    ASSERT_NE(middle, nullptr);
    // Removes the middle row through its remove button.
    middle->removeButton()->sendActions();
    EXPECT_EQ(rowTexts(), (QStringList{"Budget", "Budget"}));
    auto* moved = qobject_cast<TalkingPointsTableViewCell*>(page()->tableView()->cellForRow({1, 1}));
    ASSERT_NE(moved, nullptr);
    // The cell now shown at row 1 reports row 1, so its row follows the removal.
    EXPECT_EQ(moved->row(), 1);

    for (int left = 2; left > 0; --left) {
        // Lays out again before each removal, because removal changes which cell sits at row 0.
        page()->tableView()->layoutIfNeeded();
        auto* first = qobject_cast<TalkingPointsTableViewCell*>(page()->tableView()->cellForRow({0, 1}));
        ASSERT_NE(first, nullptr);
        first->removeButton()->sendActions();
    }
    EXPECT_EQ(page()->tableView()->numberOfRows(1), 0);
    page()->tableView()->layoutIfNeeded();
    // With no points left, the title and new-point rows remain in sections 0 and 2.
    EXPECT_EQ(page()->tableView()->cellForRow({0, 0})->reuseIdentifier(), cell::talkingPointsTitle);
    EXPECT_EQ(page()->tableView()->cellForRow({0, 2})->reuseIdentifier(), cell::newTalkingPoint);
    EXPECT_TRUE(composer->meeting()->talkingPoints().isEmpty());
}

TEST(TalkingPointsTableViewCellTest, ShowsOnlyTheLatestPointAndRemovesOnlyWithADelegateAndRow)
{
    // make returns a raw pointer, which this test deletes at the end.
    auto* cell = TalkingPointsTableViewCell::make(cell::talkingPoint);
    cell->setTalkingPoint(std::make_shared<TalkingPoint>("First"));
    cell->setTalkingPoint(std::make_shared<TalkingPoint>("Second"));
    EXPECT_EQ(cell->talkingPointLabel()->text(), "Second");
    cell->setTalkingPoint(nullptr);
    EXPECT_EQ(cell->talkingPointLabel()->text(), "");

    TalkingPointsTableViewController page;
    page.meeting()->talkingPoints() = {std::make_shared<TalkingPoint>("Kept")};
    cell->setDelegate(&page);
    // With a delegate but no row, the remove button leaves the list untouched.
    cell->removeButton()->sendActions();
    EXPECT_EQ(page.meeting()->talkingPoints().size(), 1);
    cell->setRow(0);
    // Once the row is set, the button removes that index from the delegate's meeting.
    cell->removeButton()->sendActions();
    EXPECT_TRUE(page.meeting()->talkingPoints().isEmpty());
    delete cell;
}

}  // namespace

namespace {

TEST_F(TalkingPointsTest, ADoubleClickOnRemoveRemovesOnePoint)
{
    for (const char* text : {"Budget", "Hiring", "Exit plan"})
        composer->meeting()->talkingPoints().append(std::make_shared<TalkingPoint>(text));
    page()->tableView()->reloadData();
    page()->tableView()->layoutIfNeeded();
    auto* first = qobject_cast<TalkingPointsTableViewCell*>(page()->tableView()->cellForRow({0, 1}));
    ASSERT_NE(first, nullptr);
    // With animations on, the second click lands while the first removal is still animating.
    ui::Animations::setEnabled(true);

    doubleClick(first->removeButton());
    ASSERT_TRUE(letTransitionsRun());
    // Only the first point is gone, so the double click removed exactly one point.
    EXPECT_EQ(rowTexts(), (QStringList{"Hiring", "Exit plan"}));
}

}  // namespace

namespace {

// Runs the undo test once with animations off and once with them on, from ::testing::Bool.
class TalkingPointUndoTest : public TalkingPointsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TalkingPointUndoTest, UndoGoesBackToTheExampleAndRedoBringsTheTypedTextBack)
{
    ui::Animations::setEnabled(GetParam());
    Editor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // Lets the presentation finish before typing, in the animated case.
    ASSERT_TRUE(letTransitionsRun());
    QTest::keyClicks(input(*editor), "Travel costs");
    // "Travel costs" is 12 characters: 150 − 12 = 138.
    EXPECT_EQ(counter(*editor), "138 characters left");

    const auto showsExample = [&] {
        EXPECT_EQ(editor->textView()->text(), Editor::exampleText());
        EXPECT_EQ(editor->textView()->textColor(), Editor::exampleColor());
        EXPECT_EQ(counter(*editor), "150 characters left");
    };
    const auto showsTyped = [&] {
        EXPECT_EQ(editor->textView()->text(), "Travel costs");
        EXPECT_EQ(editor->textView()->textColor(), ui::Color::black());
        EXPECT_EQ(counter(*editor), "138 characters left");
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // One undo takes back all the typing and shows the example again.
        QTest::keyClick(input(*editor), Qt::Key_Z, Qt::ControlModifier);
        showsExample();
        // Nothing is left to undo: the example stays what it is.
        QTest::keyClick(input(*editor), Qt::Key_Z, Qt::ControlModifier);
        showsExample();
        // Save is refused while the example shows, even with a redo available.
        EXPECT_FALSE(save(*editor));
        // Ctrl+Shift+Z redoes the typing in one step.
        QTest::keyClick(input(*editor), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        showsTyped();
    }
    // Redoing past the last step changes nothing.
    QTest::keyClick(input(*editor), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    showsTyped();
    editor->navigationItem()->rightBarButtonItem()->trigger();
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(presentedForm<Editor>(), nullptr);
    EXPECT_EQ(rowTexts(), QStringList{"Travel costs"});
}

INSTANTIATE_TEST_SUITE_P(Animations, TalkingPointUndoTest, ::testing::Bool());

TEST_F(TalkingPointsTest, UndoInTheExampleKeepsItAnExampleAndBringsBackWhatWasClearedAsTyping)
{
    const auto undo = [](QTextEdit* in) { QTest::keyClick(in, Qt::Key_Z, Qt::ControlModifier); };
    const auto clearAll = [](QTextEdit* in) {
        QTest::keyClick(in, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(in, Qt::Key_Delete);
    };
    const struct {
        const char* name;
        std::function<void(QTextEdit*)> keys;
        QString text;  // empty: the example
        QString counter;
    } cases[] = {
        {"part of the example deleted and undone",
         [&](QTextEdit* in) {
             // Deleting 9 characters of the example and undoing leaves the example, still grey and
             // still counted as empty.
             for (int i = 0; i < 9; ++i)
                 QTest::keyClick(in, Qt::Key_Delete);
             undo(in);
         },
         {}, "150 characters left"},
        {"typed text cleared and undone",
         [&](QTextEdit* in) {
             // Types with a 20 ms delay between keys.
             QTest::keyClicks(in, "Hello", Qt::NoModifier, 20);
             clearAll(in);
             // Undoing the clear brings back "Hello" as typed black text: 150 − 5 = 145.
             undo(in);
         },
         "Hello", "145 characters left"},
        {"pasted text cleared by Backspace and undone",
         [&](QTextEdit* in) {
             // "Budget review" is 13 characters, so 137 are left once the undo brings it back.
             QApplication::clipboard()->setText("Budget review");
             in->paste();
             QTest::keyClick(in, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(in, Qt::Key_Backspace);
             undo(in);
         },
         "Budget review", "137 characters left"},
        {"a second undo leaves the text brought back",
         [&](QTextEdit* in) {
             QTest::keyClicks(in, "Hello", Qt::NoModifier, 20);
             clearAll(in);
             undo(in);
             // The second undo does not reach past the clear, so "Hello" stays.
             undo(in);
         },
         "Hello", "145 characters left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        c.keys(input(*editor));
        const bool example = c.text.isEmpty();
        EXPECT_EQ(editor->textView()->text(), example ? Editor::exampleText() : c.text);
        EXPECT_EQ(editor->textView()->textColor(), example ? Editor::exampleColor() : ui::Color::black());
        EXPECT_EQ(counter(*editor), c.counter);
        // Save succeeds only when real text is shown. Example cases are cancelled instead, so the
        // next case starts with no editor open.
        EXPECT_EQ(save(*editor), !example);
        if (example)
            editor->navigationItem()->leftBarButtonItem()->trigger();
        ASSERT_TRUE(letTransitionsRun());
    }
    // The three cases that saved did so in order; the example case added nothing.
    EXPECT_EQ(rowTexts(), (QStringList{"Hello", "Budget review", "Hello"}));
}

}  // namespace
