/*
 * Lays out and paints label text with QTextLayout, wrapping, limiting the number of lines and
 * eliding according to the label's settings. Nothing is cached: draw and sizeThatFits each build a
 * fresh layout from text(), the format ranges and the current font. layoutText(width) first lays
 * out the full text to find out whether it overflows the line limit. For a truncating mode it then
 * lays out again, with the rest of the text elided on the last line. Attributed runs become format
 * ranges that colour code units, cut off at the text the layout keeps.
 */
#include "Platform/UI/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>
#include <limits>

namespace ui {

namespace {

// Used when no width limit is given; it is wide enough that lines never wrap in practice.
constexpr double unlimitedWidth = 1e7;

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Natural:
    // Natural is treated the same as left.
    case TextAlignment::Left: return Qt::AlignLeft;
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Justified: return Qt::AlignJustify;
    }
    return Qt::AlignLeft;
}

bool truncates(Label::LineBreakMode mode)
{
    return mode == Label::LineBreakMode::TruncatingHead || mode == Label::LineBreakMode::TruncatingTail ||
           mode == Label::LineBreakMode::TruncatingMiddle;
}

Qt::TextElideMode elideMode(Label::LineBreakMode mode)
{
    switch (mode) {
    case Label::LineBreakMode::TruncatingHead: return Qt::ElideLeft;
    case Label::LineBreakMode::TruncatingMiddle: return Qt::ElideMiddle;
    // Covers TruncatingTail. Non-truncating modes never get here, because layoutText(width) checks
    // truncates first.
    default: return Qt::ElideRight;
    }
}

}  // namespace

Label::Label(QWidget* parent) : Label(QRectF(), parent) {}

Label::Label(const QRectF& frame, QWidget* parent) : View(frame, parent), m_font(Font::systemFont(17))
{
    // As on the platform, touches go through a label to what lies under it.
    setUserInteractionEnabled(false);
}

Label::~Label() = default;

QString Label::text() const
{
    // setAttributedText copies its string into m_text and setText drops the attributed text, so
    // the two never disagree.
    return m_attributedText ? m_attributedText->string() : m_text;
}

void Label::setText(const QString& text)
{
    m_text = text;
    // Without attributed text, colorAt and formats fall back to the single text colour.
    m_attributedText.reset();
    update();
}

void Label::setAttributedText(const AttributedString& text)
{
    m_attributedText = text;
    m_text = text.string();
    update();
}

void Label::setFont(const Font& font)
{
    m_font = font;
    update();
}

void Label::setTextColor(const Color& color)
{
    m_textColor = color;
    update();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void Label::setNumberOfLines(int lines)
{
    // A negative count becomes 0, which means no line limit.
    m_numberOfLines = std::max(0, lines);
    update();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    update();
}

Color Label::colorAt(qsizetype index) const
{
    if (m_attributedText) {
        if (auto color = m_attributedText->foregroundColorAt(index))
            return *color;
    }
    return m_textColor;
}

QList<QTextLayout::FormatRange> Label::formats(qsizetype limit) const
{
    QList<QTextLayout::FormatRange> ranges;
    if (!m_attributedText)
        return ranges;
    for (const AttributedString::Run& run : m_attributedText->runs()) {
        // Runs are cut at the limit: a run at 5 of length 10 with a limit of 8 gives a range from
        // 5 of length 3. A run that starts at or after the limit is dropped.
        const qsizetype end = std::min(run.location + run.length, limit);
        if (end <= run.location)
            continue;
        QTextLayout::FormatRange range;
        range.start = int(run.location);
        range.length = int(end - run.location);
        if (run.foregroundColor)
            range.format.setForeground(run.foregroundColor->toQColor());
        ranges.append(range);
    }
    return ranges;
}

Label::TextLayout Label::layoutText(const QString& text, const QList<QTextLayout::FormatRange>& formats, double width,
                                    bool& truncated) const
{
    TextLayout result;
    QString shown = text;
    // Swapping one character for one keeps the run indices valid, and breaks the line inside a
    // single paragraph.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    result.layout = std::make_unique<QTextLayout>(shown, m_font.toQFont());
    QTextOption option(qtAlignment(m_alignment));
    // A single-line label never wraps; any overflow is then caught through the line's natural
    // width.
    if (m_numberOfLines == 1)
        option.setWrapMode(QTextOption::NoWrap);
    else if (m_lineBreakMode == LineBreakMode::CharWrapping)
        option.setWrapMode(QTextOption::WrapAnywhere);
    else
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    result.layout->setTextOption(option);
    result.layout->setFormats(formats);
    result.layout->setCacheEnabled(true);

    // A width of 0 or less means no limit.
    const double lineWidth = width > 0 ? width : unlimitedWidth;
    double y = 0;
    double widest = 0;
    int lines = 0;
    truncated = false;
    result.layout->beginLayout();
    for (;;) {
        QTextLine line = result.layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        ++lines;
        // The text is truncated when the last allowed line leaves text over, or when that line is
        // wider than the limit. This happens with NoWrap; the 0.01 allows for rounding.
        const bool lastAllowed = m_numberOfLines > 0 && lines == m_numberOfLines;
        const bool moreText = line.textStart() + line.textLength() < shown.size();
        if (lastAllowed && (moreText || (width > 0 && line.naturalTextWidth() > width + 0.01))) {
            truncated = true;
            break;
        }
        // Stop at the line limit even when everything fitted.
        if (lastAllowed)
            break;
    }
    result.layout->endLayout();
    // Keeps an overflowing single line from widening the reported size.
    if (width > 0)
        widest = std::min(widest, width);
    // Rounded up: a widest line of 40.2 and a height of 20.5 give 41×21.
    result.size = QSizeF(std::ceil(widest), std::ceil(y));
    return result;
}

Label::TextLayout Label::layoutText(double width) const
{
    const QString full = text();
    bool truncated = false;
    TextLayout layout = layoutText(full, formats(full.size()), width, truncated);
    // The first layout is returned as it is when nothing was cut, when the mode clips instead of
    // eliding, or when there is no width to elide against.
    if (!truncated || !truncates(m_lineBreakMode) || width <= 0)
        return layout;
    // The last line that shows ends in an ellipsis; the runs hold for the text that is kept before it.
    const QTextLine last = layout.layout->lineAt(layout.layout->lineCount() - 1);
    const qsizetype lastStart = last.textStart();
    // Newlines become spaces so that the elided rest fits on one line.
    const QString rest = full.mid(lastStart).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString elided = QFontMetricsF(m_font.toQFont()).elidedText(rest, elideMode(m_lineBreakMode), width);
    const QString shown = full.left(lastStart) + elided;
    // For tail elision the runs stop before the ellipsis. With a last line starting at 20 and an
    // elided "abc…" of 4 units, they cover up to 23, so the ellipsis takes the plain text colour.
    // Head and middle elision move the text around, so there the runs stop where the last line
    // starts.
    const qsizetype keptPrefix = m_lineBreakMode == LineBreakMode::TruncatingTail
                                     ? lastStart + std::max<qsizetype>(0, elided.size() - 1)
                                     : lastStart;
    // The second layout of the shortened text; it overwrites the truncated flag.
    return layoutText(shown, formats(keptPrefix), width, truncated);
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    if (text().isEmpty())
        return QSizeF(0, 0);
    // A single-line label is measured unwrapped, so it reports its full natural width.
    return layoutText(m_numberOfLines == 1 ? 0 : size.width()).size;
}

void Label::sizeToFit()
{
    const QSizeF fitted = sizeThatFits(frame().size());
    // A multi-line label that already has a width keeps it. A single-line label, or one with no
    // width yet, takes the fitted width.
    const bool keepsWidth = m_numberOfLines != 1 && frame().width() > 0;
    setFrame(QRectF(frame().topLeft(), QSizeF(keepsWidth ? frame().width() : fitted.width(), fitted.height())));
}

void Label::draw(QPainter& painter)
{
    if (text().isEmpty())
        return;
    const QRectF area(QPointF(0, 0), frame().size());
    TextLayout layout = layoutText(area.width());
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    // The pen gives the base colour; the format ranges override it run by run.
    painter.setPen(m_textColor.toQColor());
    // Centres the text vertically. When the text is taller than the area, top goes negative and
    // the clip hides what overflows.
    const double top = (area.height() - layout.size.height()) / 2;
    layout.layout->draw(&painter, QPointF(0, top));
    painter.restore();
}

}  // namespace ui
