/*
 * A one-line text field view around a line edit, with a helper that turns focus into begin and end
 * of editing for the signals and the delegate. A person's change reaches userEdited after the
 * input already shows it. userEdited works out the edit from the last accepted text and the
 * selection remembered before the change, then asks the delegate. It then keeps the edit, rolls
 * the input back, or replays the edit onto text the delegate set meanwhile. m_committedText holds
 * the last accepted text, and the field's own changes block the input's signals so they never
 * reach the delegate.
 */
#include "Platform/UI/TextField.h"

#include "Platform/UI/TextChange.h"
#include "Platform/UI/TextFieldDelegate.h"
#include "Platform/UI/TextFieldInput.h"

#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

namespace ui {

namespace {

// Natural and Justified line up left, like Left.
Qt::Alignment lineAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

Qt::InputMethodHints hintsFor(KeyboardType type)
{
    switch (type) {
    case KeyboardType::NumberPad: return Qt::ImhDigitsOnly;
    case KeyboardType::PhonePad: return Qt::ImhDialableCharactersOnly;
    case KeyboardType::EmailAddress: return Qt::ImhEmailCharactersOnly;
    case KeyboardType::DecimalPad: return Qt::ImhFormattedNumbersOnly;
    case KeyboardType::Default: return Qt::ImhNone;
    }
    return Qt::ImhNone;
}

}  // namespace

TextField::TextField(QWidget* parent) : TextField(QRectF(), parent) {}

TextField::TextField(const QRectF& frame, QWidget* parent)
    : View(frame, parent), m_font(Font::systemFont(17))
{
    m_edit = new TextFieldInput(this);
    m_edit->setObjectName(QStringLiteral("textFieldInput"));
    // The callbacks run in this order: signal first, then delegate.
    m_editing = new TextInputEditing(
        m_edit,
        [this] {
            emit editingDidBegin();
            if (m_delegate)
                m_delegate->textFieldDidBeginEditing(this);
        },
        [this] {
            emit editingDidEnd();
            if (m_delegate)
                m_delegate->textFieldDidEndEditing(this);
        });
    // Focus given to the field passes to the input.
    setFocusProxy(m_edit);
    // Every change the person makes, undo and redo among them; the field's own changes block the signal.
    connect(m_edit, &QLineEdit::textChanged, this, &TextField::userEdited);
    // Read before an edit changes them: the edit replaced that selection.
    connect(m_edit, &QLineEdit::selectionChanged, this, &TextField::rememberSelection);
    // A caret move without a selection is remembered as an empty range at the caret.
    connect(m_edit, &QLineEdit::cursorPositionChanged, this, &TextField::rememberSelection);
    // The delegate's answer is not used.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_delegate)
            m_delegate->textFieldShouldReturn(this);
    });
    applyStyle();
    layoutSubviews();
}

TextField::~TextField()
{
    // The input goes after us and may still move its caret as it does, and loses its focus: that end of editing
    // would reach us half destroyed.
    m_edit->disconnect(this);
    delete m_editing;
}

QString TextField::text() const
{
    // While the delegate decides, the input already shows the edit; the delegate reads the text
    // before it.
    return m_deciding ? m_committedText : m_edit->text();
}

void TextField::setText(const QString& text)
{
    // Tells userEdited the delegate set the text, so a refusal must not roll the input back over
    // it.
    if (m_deciding)
        m_setWhileDeciding = true;
    const QSignalBlocker blocker(m_edit);
    m_edit->setText(text);
    // Read back from the input, so it matches what the input holds.
    m_committedText = m_edit->text();
    rememberSelection();
}

void TextField::rememberSelection()
{
    // No selection counts as an empty range at the caret.
    m_selectionBeforeEdit = m_edit->hasSelectedText()
                                ? TextRange{m_edit->selectionStart(), m_edit->selectionLength()}
                                : TextRange{m_edit->cursorPosition(), 0};
}

QString TextField::placeholder() const
{
    return m_edit->placeholderText();
}

void TextField::setPlaceholder(const QString& placeholder)
{
    m_edit->setPlaceholderText(placeholder);
}

void TextField::setFont(const Font& font)
{
    m_font = font;
    applyStyle();
}

void TextField::setTextColor(const Color& color)
{
    m_textColor = color;
    applyStyle();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    m_edit->setAlignment(lineAlignment(alignment));
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    applyStyle();
    layoutSubviews();
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    m_edit->setInputMethodHints(hintsFor(type));
}

void TextField::applyStyle()
{
    m_edit->setFont(m_font.toQFont());
    m_edit->setFrame(false);
    m_edit->setAlignment(lineAlignment(m_alignment));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, m_textColor.toQColor());
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, QColor(0x3c, 0x3c, 0x43, 0x4c));
    m_edit->setPalette(palette);
    update();
}

void TextField::layoutSubviews()
{
    // A border takes 7 points from each side of the input.
    const double inset = m_borderStyle == BorderStyle::None ? 0 : 7;
    m_edit->setGeometry(pixelRect(QRectF(QPointF(0, 0), frame().size()).adjusted(inset, 0, -inset, 0)));
}

void TextField::draw(QPainter& painter)
{
    if (m_borderStyle == BorderStyle::None)
        return;
    // Half a point in on each side puts the 1-point line on whole pixels.
    const QRectF area = QRectF(QPointF(0, 0), frame().size()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_borderStyle == BorderStyle::RoundedRect ? 5 : 0;
    painter.setPen(QPen(Color::fromWhite(0.8).toQColor(), 1));
    // Only the rounded style is filled white; Line and Bezel draw their outline only.
    painter.setBrush(m_borderStyle == BorderStyle::RoundedRect ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(area, radius, radius);
}

void TextField::userEdited(const QString& newText)
{
    const QString before = m_committedText;
    // Nothing changed since the last accepted text.
    if (newText == before)
        return;
    // An undo or a drop matches no selection, so it falls back to the diff.
    const TextChange edit =
        TextChange::atSelection(before, m_selectionBeforeEdit, newText).value_or(TextChange::between(before, newText));
    // The input keeps the edit, and its undo history with it, while the delegate decides on the text before it.
    m_deciding = true;
    m_setWhileDeciding = false;
    const bool allowed = !m_delegate || m_delegate->textFieldShouldChangeCharacters(this, edit.range, edit.replacement);
    m_deciding = false;
    if (!allowed) {
        // A refusal rolls the input back, with the caret at the end of the edited range: typing at
        // caret 3 leaves it at 3, and replacing {1, 3} leaves it at 4.
        if (!m_setWhileDeciding) {
            const QSignalBlocker blocker(m_edit);
            m_edit->setText(before);
            m_edit->setCursorPosition(int(edit.range.end()));
        }
        m_committedText = m_edit->text();
        rememberSelection();
        return;
    }
    if (m_setWhileDeciding) {
        // The delegate changed the text itself; the edit lands in what it left, as a step of the undo history.
        const QString current = m_edit->text();
        // The delegate's text may be shorter: after it cleared the text, an edit {5, 0} with "x"
        // lands at 0.
        const qsizetype start = std::clamp<qsizetype>(edit.range.location, 0, current.size());
        const qsizetype end = std::clamp<qsizetype>(edit.range.end(), start, current.size());
        const QSignalBlocker blocker(m_edit);
        m_edit->setSelection(int(start), int(end - start));
        m_edit->insert(edit.replacement);
    }
    // Accepted: the input's text becomes the one a later edit is compared with.
    m_committedText = m_edit->text();
    rememberSelection();
    emit editingChanged();
    if (m_delegate)
        m_delegate->textFieldDidChange(this);
}

}  // namespace ui
