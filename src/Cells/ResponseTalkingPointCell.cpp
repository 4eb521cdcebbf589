/*
 * Shows one talking point with a tick that marks it relevant. Setting the point or the relevance
 * runs update. update rewrites the label's text, shows or hides the tick, switches the label
 * between its family's Semibold and Light faces, and lays the row out again. make builds the label
 * in the Lato light face and a hidden tick image. sizeThatFits gives the row's height from the
 * wrapped text, never below 50.
 */
#include "Cells/ResponseTalkingPointCell.h"

#include "Helpers/TovraColor.h"
#include "Platform/UI/Image.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double inset = 20;
constexpr double verticalMargin = 14;
constexpr double checkmarkSide = 18;
constexpr double minimumRowHeight = 50;

ui::Image checkmarkImage()
{
    // Drawn into an 18 by 18 image each time it is called: a round-capped, two-stroke tick in
    // light blue.
    return ui::Image::drawn(QSizeF(checkmarkSide, checkmarkSide), [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(TovraColor::lightBlue().toQColor(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath tick;
        tick.moveTo(2.5, 9.5);
        tick.lineTo(7, 14);
        tick.lineTo(15.5, 4);
        painter.drawPath(tick);
    });
}

double labelWidth(double cellWidth)
{
    // This is the room left after three insets (left, between text and tick, and right) and the
    // tick. A 320-wide cell leaves 320 - 60 - 18 = 242.
    return std::max(0.0, cellWidth - 3 * inset - checkmarkSide);
}

}  // namespace

ResponseTalkingPointCell::ResponseTalkingPointCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

ResponseTalkingPointCell::~ResponseTalkingPointCell() = default;

void ResponseTalkingPointCell::setTalkingPoint(const std::shared_ptr<TalkingPoint>& talkingPoint)
{
    m_talkingPoint = talkingPoint;
    update();
}

void ResponseTalkingPointCell::setIsRelevant(bool isRelevant)
{
    m_isRelevant = isRelevant;
    update();
}

void ResponseTalkingPointCell::update()
{
    if (m_talkingPointLabel) {
        // The label is cleared first, so a null point leaves it empty instead of keeping a reused
        // row's text.
        m_talkingPointLabel->setText(QString());
        if (m_talkingPoint)
            m_talkingPointLabel->setText(m_talkingPoint->text());
    }
    if (m_checkmarkView)
        m_checkmarkView->setHidden(!m_isRelevant);
    if (m_talkingPointLabel) {
        // The weight changes within the label's own family, at its own size.
        const ui::Font current = m_talkingPointLabel->font();
        // The family is the font name up to its first hyphen, so "Lato-Light" gives "Lato"; a name
        // with no hyphen is kept whole.
        const QString family = current.name().section(QLatin1Char('-'), 0, 0);
        const QString face = family + (m_isRelevant ? QStringLiteral("-Semibold") : QStringLiteral("-Light"));
        // When no font has that face name, the label takes the font that a newly made label has.
        if (const std::optional<ui::Font> font = ui::Font::named(face, current.pointSize()))
            m_talkingPointLabel->setFont(*font);
        else
            m_talkingPointLabel->setFont(ui::Label().font());
    }
    layoutSubviews();
}

ResponseTalkingPointCell* ResponseTalkingPointCell::make(const QString& reuseIdentifier)
{
    auto* cell = new ResponseTalkingPointCell(reuseIdentifier);
    cell->setFrame(QRectF(0, 0, cell->frame().width(), minimumRowHeight));

    auto* label = new ui::Label(cell->contentView());
    label->setObjectName(QStringLiteral("talkingPointLabel"));
    label->setFont(ui::Font::named(QStringLiteral("Lato-Light"), 16).value_or(label->font()));
    label->setTextColor(TovraColor::darkSlate());
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::Label::LineBreakMode::WordWrapping);
    cell->setTalkingPointLabel(label);

    auto* checkmark = new ui::ImageView(checkmarkImage(), cell->contentView());
    checkmark->setObjectName(QStringLiteral("checkmarkView"));
    checkmark->setHidden(true);
    cell->setCheckmarkView(checkmark);

    cell->layoutSubviews();
    return cell;
}

void ResponseTalkingPointCell::registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier)
{
    tableView.registerPrototype(reuseIdentifier, [reuseIdentifier] { return make(reuseIdentifier); });
}

QSizeF ResponseTalkingPointCell::sizeThatFits(const QSizeF& size) const
{
    if (!m_talkingPointLabel)
        return ui::TableViewCell::sizeThatFits(size);
    // A height of 0 asks the label for its wrapped height at that width. Text 40 high gives 40 +
    // 28 = 68, while text 20 high gives 48, which is raised to 50.
    const double textHeight = m_talkingPointLabel->sizeThatFits(QSizeF(labelWidth(size.width()), 0)).height();
    return QSizeF(size.width(), std::max(minimumRowHeight, textHeight + 2 * verticalMargin));
}

void ResponseTalkingPointCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    // The label fills the row less the vertical margins, and the tick is centred vertically at the
    // right inset.
    if (m_talkingPointLabel)
        m_talkingPointLabel->setFrame(QRectF(inset, verticalMargin, labelWidth(width), height - 2 * verticalMargin));
    if (m_checkmarkView)
        m_checkmarkView->setFrame(
            QRectF(width - inset - checkmarkSide, (height - checkmarkSide) / 2, checkmarkSide, checkmarkSide));
}
