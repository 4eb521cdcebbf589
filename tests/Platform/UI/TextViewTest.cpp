/*
 * Drives a ui::TextView through its QTextEdit with keys, pastes and undo, and checks how the
 * delegate sees each edit. The RecordingDelegate logs every proposed range and text, plus the
 * whole text after each accepted change. Its decide function, when set, may refuse an edit or even
 * replace the view's text while it answers. The tests check that refusals roll the view back, that
 * an edit lands in whatever text the delegate leaves, that the reported range is where the edit
 * happened, and that undo and redo are offered as edits.
 */
#include "Platform/UI/TextView.h"
#include "Platform/UI/TextViewDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct RecordingDelegate : ui::TextViewDelegate {
    // While empty, every proposal is accepted; once set, it decides and may change the view before
    // answering.
    std::function<bool(ui::TextView*, const ui::TextRange&, const QString&)> decide;
    QList<std::pair<ui::TextRange, QString>> asked;
    // The view's whole text after each accepted edit.
    QStringList changes;

    bool textViewShouldChangeText(ui::TextView* view, const ui::TextRange& range, const QString& text) override
    {
        asked.append({range, text});
        return decide ? decide(view, range, text) : true;
    }
    void textViewDidChange(ui::TextView* view) override { changes << view->text(); }
};

class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The width of 300 is what ContentSizeGrowsWithWrappedText expects back from contentSize.
        textView = new ui::TextView(QRectF(0, 0, 300, 100));
        root.addSubview(textView);
        textView->setDelegate(&delegate);
        root.show();
        root.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
        textView->becomeFirstResponder();
        ASSERT_TRUE(QTest::qWaitFor([&] { return textView->isFirstResponder(); }, 2000));
    }

    ui::View root{QRectF(0, 0, 320, 200)};
    ui::TextView* textView = nullptr;
    RecordingDelegate delegate;
};

TEST_F(TextViewTest, EditsAreOfferedAndRefusalsRolledBack)
{
    textView->setText("abc");
    EXPECT_TRUE(delegate.asked.isEmpty());
    textView->setSelectedRange({3, 0});
    // Refuses exactly the edits that insert !.
    delegate.decide = [](ui::TextView*, const ui::TextRange&, const QString& text) { return text != "!"; };
    QTest::keyClicks(textView->textEdit(), "d!");
    QTest::keyClick(textView->textEdit(), Qt::Key_Backspace);
    QApplication::clipboard()->setText("!");
    textView->textEdit()->paste();

    const QList<std::pair<ui::TextRange, QString>> expected = {
        {{3, 0}, "d"}, {{4, 0}, "!"}, {{3, 1}, ""}, {{3, 0}, "!"}};
    EXPECT_EQ(delegate.asked, expected);
    EXPECT_EQ(textView->text(), "abc");
    // Only the two accepted edits report a change; refusals put the text back without one.
    EXPECT_EQ(delegate.changes, (QStringList{"abcd", "abc"}));
    // The caret is back where it was before the refused paste.
    EXPECT_EQ(textView->selectedRange(), (ui::TextRange{3, 0}));
}

TEST_F(TextViewTest, AnEditLandsInTheTextTheDelegateLeft)
{
    // The delegate replaces an example text by nothing and lets the typing go on into the emptied view.
    textView->setText("Example text");
    textView->setTextColor(ui::Color::gray());
    textView->setSelectedRange({0, 0});
    // While the text is gray and the edit inserts something, the delegate empties the view and
    // turns it black, then accepts, so H lands in the empty text at 0.
    delegate.decide = [](ui::TextView* view, const ui::TextRange&, const QString& text) {
        if (view->textColor() == ui::Color::gray() && !text.isEmpty()) {
            view->setText(QString());
            view->setTextColor(ui::Color::black());
        }
        return true;
    };
    QTest::keyClicks(textView->textEdit(), "Hi");
    EXPECT_EQ(textView->text(), "Hi");
    EXPECT_EQ(textView->textColor(), ui::Color::black());
    // Both letters went into the emptied text, so the caret sits after them at 2.
    EXPECT_EQ(textView->selectedRange(), (ui::TextRange{2, 0}));
}

TEST_F(TextViewTest, EditsAreOfferedWhereTheyHappened)
{
    // Each edit shares letters with the text around it, which a comparison of the texts would misplace.
    const struct {
        const char* name;
        QString text;
        ui::TextRange selection;
        bool pastes;
        QString input;
        ui::TextRange range;
        QString after;
    } cases[] = {
        {"typed over everything", "Example text", {0, 12}, false, "E", {0, 12}, "E"},
        {"pasted over everything", "Exit now.", {0, 9}, true, "Exit plan.", {0, 9}, "Exit plan."},
        {"pasted at the start", "Every day", {0, 0}, true, "Every team reports", {0, 0}, "Every team reportsEvery day"},
        {"typed after the same letter", "aa", {1, 0}, false, "a", {1, 0}, "aaa"},
        {"pasted between repeats", "abab", {2, 0}, true, "ab", {2, 0}, "ababab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        textView->setText(c.text);
        textView->setSelectedRange(c.selection);
        delegate.asked.clear();
        // A paste puts in the whole input as one edit; the typed cases here are single letters.
        if (c.pastes) {
            QApplication::clipboard()->setText(c.input);
            textView->textEdit()->paste();
        } else {
            QTest::keyClicks(textView->textEdit(), c.input);
        }
        ASSERT_EQ(delegate.asked.size(), 1);
        // The reported replacement is always the input itself; only its range differs from case to
        // case.
        EXPECT_EQ(delegate.asked.first(), std::make_pair(c.range, c.input));
        EXPECT_EQ(textView->text(), c.after);
    }
}

TEST_F(TextViewTest, ContentSizeGrowsWithWrappedText)
{
    textView->setText("short");
    const double oneLine = textView->contentSize().height();
    // Six runs of 40 w's, each followed by a space, so the text has to wrap onto more than two
    // lines' height.
    textView->setText(QString(40, 'w').append(' ').repeated(6));
    EXPECT_GT(textView->contentSize().height(), 2 * oneLine);
    // Wrapping keeps the content as wide as the view.
    EXPECT_EQ(textView->contentSize().width(), 300);
    textView->setEditable(false);
    // A view that is not editable offers nothing to the delegate.
    QTest::keyClicks(textView->textEdit(), "x");
    EXPECT_TRUE(delegate.asked.isEmpty());
}

}  // namespace

TEST_F(TextViewTest, UndoAndRedoTakeBackThePersonsEditsAndAreOfferedAsEdits)
{
    QTextEdit* edit = textView->textEdit();
    QTest::keyClicks(edit, "ab");
    // Runs one undo or redo and checks that it changed the text, that it made exactly one
    // proposal, that the proposal rebuilds the new text from the old one, and that the change was
    // reported.
    const auto undoes = [&](const std::function<void()>& act, const QString& before) {
        const qsizetype asked = delegate.asked.size();
        act();
        EXPECT_NE(textView->text(), before);
        EXPECT_EQ(textView->text(), edit->toPlainText());
        ASSERT_EQ(delegate.asked.size(), asked + 1);
        const auto& [range, replacement] = delegate.asked.last();
        EXPECT_EQ(QString(before).replace(range.location, range.length, replacement), textView->text());
        EXPECT_EQ(delegate.changes.last(), textView->text());
    };
    undoes([&] { QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier); }, "ab");
    const QString undone = textView->text();
    undoes([&] { QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }, undone);
    EXPECT_EQ(textView->text(), "ab");
    undoes([&] { edit->undo(); }, "ab");
    undoes([&] { edit->redo(); }, undone);

    // What the delegate puts in place of the text stays, and the edit lands in it, undoably.
    delegate.decide = [](ui::TextView* view, const ui::TextRange&, const QString&) {
        view->setText("xy");
        return true;
    };
    // The delegate answers the c by setting xy, and the c still lands, after xy.
    QTest::keyClick(edit, Qt::Key_C);
    EXPECT_EQ(textView->text(), "xyc");
    delegate.decide = {};
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(textView->text(), "xy");
}

TEST_F(TextViewTest, ATextTheDelegateSetsWhileAnsweringAnUndoKeepsTheRedo)
{
    // A hint shown in place of an empty text, as a delegate may do: never part of what the person typed.
    bool hinting = true;
    // If the edit would leave the text empty, the delegate puts the hint back and refuses. The
    // first nonempty insertion while hinting clears the hint and is accepted into the empty view.
    delegate.decide = [&](ui::TextView* view, const ui::TextRange& range, const QString& text) {
        if (QString(view->text()).replace(range.location, range.length, text).isEmpty()) {
            view->setText("hint");
            hinting = true;
            return false;
        }
        if (hinting && !text.isEmpty()) {
            view->setText(QString());
            hinting = false;
        }
        return true;
    };
    textView->setText("hint");
    QTextEdit* edit = textView->textEdit();
    QApplication::clipboard()->setText("ab");
    // The paste clears the hint and lands as ab, the one edit the person made.
    edit->paste();
    ASSERT_EQ(textView->text(), "ab");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Undoing the paste would leave nothing, so the hint comes back and the undo is refused.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(textView->text(), "hint");
        // A further undo leaves the hint and the flag as they were.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(textView->text(), "hint");
        EXPECT_TRUE(hinting);
        // Redo still brings ab back after the refused undo, and the second round shows this holds
        // again.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(textView->text(), "ab");
        EXPECT_FALSE(hinting);
        EXPECT_EQ(delegate.changes.last(), "ab");
    }

    // A new edit ends what could be redone.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // With the caret after hint, the delegate's clearing leaves only the typed c.
    textView->setSelectedRange({4, 0});
    QTest::keyClicks(edit, "c");
    EXPECT_EQ(textView->text(), "c");
    // The new edit dropped the old redo of ab, so redo changes nothing.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(textView->text(), "c");
}
