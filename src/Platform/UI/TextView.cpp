/*
 * Wraps a QTextEdit as a plain-text input. Each change the person makes reaches documentChanged,
 * which works out the exact edit, asks the delegate, and then either commits it to m_committedText
 * or restores the earlier text. Undo and redo are told apart from new edits by comparing the
 * document's step counts with those rememberHistory last saved, along with flags raised around the
 * view's own calls. Text set from code goes through replaceText with m_settingText raised, so
 * documentChanged ignores it. Since setPlainText wipes the input's history, keepRedoSteps and
 * m_keptUndo hold what would be lost, and the event filter replays them on the Undo and Redo keys
 * or the menu's redo.
 */
#include "Platform/UI/TextView.h"

#include "Platform/UI/TextChange.h"
#include "Platform/UI/TextViewDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace ui {

namespace {

// Natural, and any value without its own case, falls back to left alignment.
Qt::Alignment blockAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Justified: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

}  // namespace

TextView::TextView(QWidget* parent) : TextView(QRectF(), parent) {}

TextView::TextView(const QRectF& frame, QWidget* parent) : View(frame, parent), m_font(Font::systemFont(12))
{
    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("textViewInput"));
    m_edit->setAcceptRichText(false);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes on to the screen's buttons, as in every other input of the desktop.
    m_edit->setTabChangesFocus(true);
    // The callbacks read m_delegate when they run, so a delegate set later still hears of editing.
    m_editing = new TextInputEditing(
        m_edit,
        [this] {
            if (m_delegate)
                m_delegate->textViewDidBeginEditing(this);
        },
        [this] {
            if (m_delegate)
                m_delegate->textViewDidEndEditing(this);
        });
    // Focusing the view focuses the inner input.
    setFocusProxy(m_edit);
    // What the person does next replaces the selection they see now.
    m_edit->installEventFilter(this);
    // Mouse, context-menu and drop events arrive at the viewport rather than at the QTextEdit
    // itself, so both objects are filtered.
    m_edit->viewport()->installEventFilter(this);
    // The document tells where each change happened just before the text view reports it.
    connect(m_edit->document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        // Kept only until documentChanged takes it: contentsChange for an edit comes before
        // textChanged for the same edit.
        m_lastChange = {position, removed, added};
    });
    // Tells a new edit from a redo. Suppose there is one redo step and the person types: the redo
    // stack empties, so redo goes 1 to 0 and undo goes up by one, which looks like a redo unless a
    // command was added.
    connect(m_edit->document(), &QTextDocument::undoCommandAdded, this, [this] { m_commandAdded = true; });
    connect(m_edit, &QTextEdit::textChanged, this, &TextView::documentChanged);
    setBackgroundColor(Color::white());
    applyStyle();
    layoutSubviews();
}

TextView::~TextView()
{
    // The input goes after us and may still report changes and events as it does.
    m_edit->document()->disconnect(this);
    m_edit->disconnect(this);
    m_edit->viewport()->removeEventFilter(this);
    m_edit->removeEventFilter(this);
    // m_editing was made with new in the constructor and is owned here.
    delete m_editing;
}

QString TextView::text() const
{
    // While the delegate decides, this is still the text before the edit, even though the input
    // already shows the edit.
    return m_committedText;
}

void TextView::replaceText(const QString& text, qsizetype caret)
{
    // Setting the text wipes the input's history; what the person undid stays theirs to redo.
    if (m_deciding && m_edit->document()->isRedoAvailable())
        keepRedoSteps();
    // With m_settingText raised, documentChanged returns early, so the delegate is neither asked
    // nor told.
    m_settingText = true;
    m_edit->setPlainText(text);
    // Read back from the input so that the committed text is exactly what the input holds.
    m_committedText = m_edit->toPlainText();
    m_settingText = false;
    applyStyle();
    QTextCursor cursor = m_edit->textCursor();
    // The caret is clamped to the text, so a caret of 10 in a 4-character text lands at 4.
    cursor.setPosition(int(std::clamp<qsizetype>(caret, 0, m_committedText.size())));
    m_edit->setTextCursor(cursor);
    // The new caret becomes the baseline that the next edit is located against.
    m_selectionBeforeEdit = selectedRange();
    // setPlainText has reset the undo stack, so the counts are saved again from scratch.
    rememberHistory();
}

// Redoes every step, recording the full text after each one, then undoes back to the start. Each
// adjacent pair of snapshots becomes a TextChange, stored last-step-first so that takeLast yields
// the next redo. For snapshots [A, B, C] the list receives B→C and then A→B.
void TextView::keepRedoSteps()
{
    QTextDocument* document = m_edit->document();
    QStringList states{document->toPlainText()};
    // The replayed steps must not reach documentChanged as the person's edits.
    m_settingText = true;
    while (document->isRedoAvailable()) {
        document->redo();
        states << document->toPlainText();
    }
    for (qsizetype step = 1; step < states.size(); ++step)
        document->undo();
    m_settingText = false;
    // The contentsChange reports from this replay belong to no edit of the person's.
    m_lastChange.reset();
    for (qsizetype step = states.size() - 1; step >= 1; --step) {
        // A step that leaves the text unchanged gives nothing to redo and is skipped.
        if (states[step - 1] != states[step])
            m_keptRedo.append(TextChange::between(states[step - 1], states[step]));
    }
}

bool TextView::redoKeptStep()
{
    // Kept steps are used only once the input's own redo stack is empty. Each one is replayed as
    // an ordinary edit, so the delegate is asked about it.
    if (m_edit->isReadOnly() || m_edit->document()->isRedoAvailable() || m_keptRedo.isEmpty())
        return false;
    // Marks the edit as history, so documentChanged does not clear the remaining kept steps.
    m_redoingKept = true;
    offerEdit(m_keptRedo.takeLast());
    m_redoingKept = false;
    return true;
}

bool TextView::undoKeptStep()
{
    // The kept step applies only when the input has no undo left and the text is still exactly
    // what the delegate set.
    if (m_edit->isReadOnly() || m_edit->document()->isUndoAvailable() || !m_keptUndo
        || m_keptUndo->from != m_committedText)
        return false;
    // Cleared before the replay, so it can run at most once.
    const KeptUndo kept = *std::exchange(m_keptUndo, std::nullopt);
    // Makes documentChanged report the replayed edit as an undo, and isUndoing true for the
    // delegate.
    m_undoingKept = true;
    offerEdit(TextChange::between(kept.from, kept.to));
    m_undoingKept = false;
    return true;
}

void TextView::offerEdit(const TextChange& edit)
{
    // The step is offered as an edit where it stood; the delegate may have left another text since.
    const qsizetype start = std::clamp<qsizetype>(edit.range.location, 0, m_committedText.size());
    // The end is never before the start, so a range past the end becomes an empty insertion there.
    // With 5 characters, {7, 3} becomes 5..5.
    const qsizetype end = std::clamp<qsizetype>(edit.range.end(), start, m_committedText.size());
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    // Lets TextChange::atSelection locate the replayed edit at exactly this range.
    m_selectionBeforeEdit = selectedRange();
    if (edit.replacement.isEmpty())
        m_edit->textCursor().removeSelectedText();
    else
        m_edit->insertPlainText(edit.replacement);
}

void TextView::rememberHistory()
{
    // documentChanged compares the document's counts against these after each change.
    m_undoSteps = m_edit->document()->availableUndoSteps();
    m_redoSteps = m_edit->document()->availableRedoSteps();
    m_commandAdded = false;
}

void TextView::setText(const QString& text)
{
    if (m_deciding) {
        // The delegate's text is kept rather than undone once its decision returns.
        m_setWhileDeciding = true;
    } else {
        // Outside a decision, kept steps no longer relate to the new text and are dropped.
        m_keptRedo.clear();
        m_keptUndo.reset();
    }
    // The caret goes to the end of the new text.
    replaceText(text, text.size());
}

void TextView::setFont(const Font& font)
{
    m_font = font;
    applyStyle();
}

void TextView::setTextColor(std::optional<Color> color)
{
    m_textColor = color;
    applyStyle();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    applyStyle();
}

void TextView::setEditable(bool editable)
{
    m_edit->setReadOnly(!editable);
}

void TextView::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    // Every type other than Default only hints numbers to the input method.
    m_edit->setInputMethodHints(type == KeyboardType::Default ? Qt::ImhNone : Qt::ImhPreferNumbers);
}

void TextView::applyStyle()
{
    m_edit->setFont(m_font.toQFont());
    m_edit->document()->setDefaultFont(m_font.toQFont());
    QPalette palette = m_edit->palette();
    // With no colour set, the text is drawn in black.
    palette.setColor(QPalette::Text, m_textColor.value_or(Color::black()).toQColor());
    // A transparent base lets the background painted by View::paintEvent show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    QTextOption option = m_edit->document()->defaultTextOption();
    option.setAlignment(blockAlignment(m_alignment));
    m_edit->document()->setDefaultTextOption(option);
}

TextRange TextView::selectedRange() const
{
    const QTextCursor cursor = m_edit->textCursor();
    // Built from the selection's start and end, so a backward selection reads the same as a
    // forward one.
    return TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void TextView::setSelectedRange(const TextRange& range)
{
    // Clamped to the committed text: {2, 100} on "hello" selects 2..5.
    const qsizetype size = m_committedText.size();
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, size);
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, size);
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    // The new selection also becomes the baseline for locating the next edit.
    m_selectionBeforeEdit = selectedRange();
}

bool TextView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Every route by which the person can edit (key, menu, input method, drop) first records
        // the selection, which documentChanged uses to place the edit exactly.
        m_selectionBeforeEdit = selectedRange();
        // redoKeptStep refuses while the input still has its own redo, so Qt's redo then runs as
        // usual.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Redo) && redoKeptStep())
            return true;
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
            if (undoKeptStep())
                return true;
            // Undone here, so that the delegate is told it is an undo: the document's own count of its steps
            // moves only after it has told of the change.
            if (!m_edit->isReadOnly() && m_edit->document()->isUndoAvailable()) {
                // documentChanged reads this flag because the step counts do not yet show the undo
                // when the change is reported.
                m_undoingByKey = true;
                m_edit->undo();
                m_undoingByKey = false;
                return true;
            }
        }
        break;
    case QEvent::ContextMenu:
        m_selectionBeforeEdit = selectedRange();
        // The menu is replaced only when kept steps exist and the input has no redo of its own.
        if (!m_keptRedo.isEmpty() && !m_edit->document()->isRedoAvailable() && !m_edit->isReadOnly()) {
            // The input's own menu offers only its own redo steps.
            const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
            // The menu is deleted once exec returns.
            std::unique_ptr<QMenu> menu(m_edit->createStandardContextMenu(at));
            // If the standard menu has no action with this object name, the menu is shown
            // unchanged.
            if (auto* redo = menu->findChild<QAction*>(QStringLiteral("edit-redo"))) {
                redo->setEnabled(true);
                connect(redo, &QAction::triggered, this, [this] { redoKeptStep(); });
            }
            menu->exec(at);
            return true;
        }
        break;
    case QEvent::InputMethod:
    case QEvent::Drop: m_selectionBeforeEdit = selectedRange(); break;
    default: break;
    }
    return View::eventFilter(watched, event);
}

QSizeF TextView::contentSize() const
{
    // Measured at the view's current frame width.
    return sizeThatFits(frame().size());
}

QSizeF TextView::sizeThatFits(const QSizeF& size) const
{
    // Works on a clone, so laying out at another width leaves the visible document untouched.
    std::unique_ptr<QTextDocument> document(m_edit->document()->clone());
    // A width of zero or less lays out without wrapping. The width is then the ideal width rounded
    // up, so a line of 83.2 gives 84.
    document->setTextWidth(size.width() > 0 ? size.width() : -1);
    return QSizeF(size.width() > 0 ? size.width() : std::ceil(document->idealWidth()),
                  std::ceil(document->size().height()));
}

void TextView::layoutSubviews()
{
    // The input fills the view from its own origin, sized to the rounded frame.
    m_edit->setGeometry(QRect(QPoint(0, 0), pixelRect(frame()).size()));
}

void TextView::documentChanged()
{
    // The report is taken and cleared even when the change is ignored, so it cannot be attributed
    // to a later edit.
    const std::optional<DocumentChange> change = std::exchange(m_lastChange, std::nullopt);
    if (m_settingText)
        return;
    const QString before = m_committedText;
    const QString after = m_edit->toPlainText();
    const QTextDocument* document = m_edit->document();
    // An undo moves a step from the undo stack to the redo stack, so more redo steps than last
    // saved means an undo.
    const bool undone = document->availableRedoSteps() > m_redoSteps;
    // With 3 undo and 1 redo saved, a redo leaves 4 and 0, and no command is added.
    const bool redone = !m_commandAdded && document->availableUndoSteps() == m_undoSteps + 1 &&
                        document->availableRedoSteps() == m_redoSteps - 1;
    const bool undoing = undone || m_undoingByKey || m_undoingKept;
    const bool history = undoing || redone || m_redoingKept;
    // A new edit of the person's ends what they could redo.
    if (!history)
        m_keptRedo.clear();
    // A change that leaves the plain text as it was refreshes the counts but reaches no delegate.
    if (before == after) {
        rememberHistory();
        return;
    }
    // The document may report a whole paragraph for a paste into it; the selection it replaced is exact.
    std::optional<TextChange> found = TextChange::atSelection(before, m_selectionBeforeEdit, after);
    if (!found && change)
        found = TextChange::reported(before, change->position, change->removed, change->added, after);
    const TextChange edit = found.value_or(TextChange::between(before, after));
    // The input keeps the edit, and its undo history with it, while the delegate decides on the text before it.
    m_deciding = true;
    m_setWhileDeciding = false;
    m_undoing = undoing;
    // Without a delegate, every edit is allowed.
    const bool allowed = !m_delegate || m_delegate->textViewShouldChangeText(this, edit.range, edit.replacement);
    m_undoing = false;
    m_deciding = false;
    if (!allowed) {
        if (!m_setWhileDeciding)
            replaceText(before, edit.range.end());
        else if (!history)
            m_keptUndo = KeptUndo{m_committedText, before};
        rememberHistory();
        return;
    }
    if (m_setWhileDeciding) {
        // The delegate changed the text itself; the edit lands in what it left, as a step of the undo history.
        const QString current = m_committedText;
        QTextCursor cursor = m_edit->textCursor();
        cursor.setPosition(int(std::clamp<qsizetype>(edit.range.location, 0, current.size())));
        cursor.setPosition(int(std::clamp<qsizetype>(edit.range.end(), cursor.position(), current.size())),
                           QTextCursor::KeepAnchor);
        // Inserting through the cursor reports a change right away, and that report must not
        // re-enter this method as a new edit.
        m_settingText = true;
        cursor.insertText(edit.replacement);
        m_settingText = false;
        m_edit->setTextCursor(cursor);
    }
    // The text counts as committed only after the delegate has allowed it.
    m_committedText = m_edit->toPlainText();
    m_selectionBeforeEdit = selectedRange();
    rememberHistory();
    // The signal fires first, then the delegate is told.
    emit textChanged();
    if (m_delegate)
        m_delegate->textViewDidChange(this);
}

}  // namespace ui
