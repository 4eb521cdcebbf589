/*
 * Builds the rounded box of an alert: a column holding an inset block with the title and message
 * labels, then a row that addButton fills with buttons one by one. Both labels' texts first go
 * through breakableAnywhere, so a word wider than the box wraps at character boundaries instead of
 * being cut off. centreIn then gives the box its fixed width and the height its contents need at
 * that width, centred in the given area.
 */
#include "Platform/UI/AlertBox.h"

#include "Platform/UI/Font.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr double boxWidth = 270;
constexpr double boxCornerRadius = 13;
constexpr double textMargin = 16;

// The text with a break allowed between any two characters of a word too wide for a line (a file's path), which
// word wrapping alone would leave cut off at the box's edges.
QString breakableAnywhere(const QString& text, const QFont& font)
{
    // The labels' own font is used, so a word is judged by the width it will really take on
    // screen.
    const QFontMetricsF metrics(font);
    // The width left for text inside the side margins: 270 - 2 × 16 = 238.
    const double lineWidth = boxWidth - 2 * textMargin;
    QString result;
    qsizetype start = 0;
    // Alternates between a run of non-space characters (a word) and the run of spaces after it,
    // until the text is used up.
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        // Empty when the text begins with a space; its width of 0 fits, so nothing is added and
        // the spaces are copied below.
        const QString word = text.sliced(start, end - start);
        if (metrics.horizontalAdvance(word) <= lineWidth) {
            result += word;
        } else {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
            qsizetype from = 0;
            // toNextBoundary gives -1 past the last boundary, which ends the loop. A word "abc"
            // too wide for 238 becomes "a", break, "b", break, "c"; the from > 0 test keeps a
            // break from leading the word.
            for (qsizetype to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
                if (from > 0)
                    result += QChar(0x200B);  // zero width space
                result += word.sliced(from, to - from);
                from = to;
            }
        }
        // Spaces and line breaks are copied unchanged, so the label's own wrapping still sees
        // them.
        for (; end < text.size() && text[end].isSpace(); ++end)
            result += text[end];
        start = end;
    }
    return result;
}

}  // namespace

AlertBox::AlertBox(const QString& title, const QString& message, QWidget* parent)
    : View(parent)
{
    setObjectName(QStringLiteral("alertBox"));
    setBackgroundColor(Color::fromWhite(0.97));
    setCornerRadius(boxCornerRadius);
    setClipsToBounds(true);

    auto* column = new QVBoxLayout(this);
    // No side margins here, so the button row spans the whole box while only the texts are inset.
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(4);
    auto* texts = new QVBoxLayout;
    // These margins must stay equal to textMargin, which breakableAnywhere uses to measure the
    // line width.
    texts->setContentsMargins(int(textMargin), 0, int(textMargin), 0);
    texts->setSpacing(4);
    column->addLayout(texts);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    titleLabel->setFont(Font::systemFont(17, Font::Weight::Semibold).toQFont());
    auto* messageLabel = new QLabel(message);
    messageLabel->setObjectName(QStringLiteral("alertMessage"));
    messageLabel->setFont(Font::systemFont(13).toQFont());
    for (QLabel* label : {titleLabel, messageLabel}) {
        label->setText(breakableAnywhere(label->text(), label->font()));
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        // An empty title or message is hidden, so it takes no height and adds no spacing.
        label->setVisible(!label->text().isEmpty());
        texts->addWidget(label);
    }
    column->addSpacing(16);

    m_buttons = new QHBoxLayout;
    // With no spacing, buttons touch each other and share the row's width.
    m_buttons->setSpacing(0);
    column->addLayout(m_buttons);
}

QPushButton* AlertBox::addButton(const QString& title, ButtonKind kind)
{
    auto* button = new QPushButton(title);
    button->setObjectName(QStringLiteral("alertAction:") + title);
    button->setFlat(true);
    button->setMinimumHeight(44);
    // Only Emphasised buttons are semibold; Default and Destructive are regular.
    const Font::Weight weight = kind == ButtonKind::Emphasised ? Font::Weight::Semibold : Font::Weight::Regular;
    button->setFont(Font::systemFont(17, weight).toQFont());
    const QColor colour = kind == ButtonKind::Destructive ? QColor(255, 59, 48) : Color::systemBlue().toQColor();
    // The style sheet removes the button's frame and draws a single line along its top, which
    // separates the row from the texts.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-top: 1px solid #d0d0d0; color: %1; }")
                              .arg(colour.name()));
    m_buttons->addWidget(button);
    return button;
}

void AlertBox::centreIn(const QSizeF& area)
{
    // The labels wrap, so the height depends on the width; a layout without height-for-width
    // answers -1, and the size hint's height is used then.
    const double height = layout()->heightForWidth(int(boxWidth));
    const double boxHeight = height > 0 ? height : layout()->sizeHint().height();
    // Example: an area of 400 × 800 and a height of 150 give a frame at (65, 325), 270 wide and
    // 150 high.
    setFrame(QRectF((area.width() - boxWidth) / 2, (area.height() - boxHeight) / 2, boxWidth, boxHeight));
}

}  // namespace ui
