/*
 * Builds and lays out the one-sentence row of an empty section. make creates the cell, sizes it to
 * the text height plus a margin above and below, and adds a centred, word-wrapping label. It
 * stores that label before running the first layout. setNullStateText replaces the label's text
 * only when a label is connected, and layoutSubviews keeps the label inset from both sides.
 */
#include "Cells/MeetingSectionNullStateCell.h"

#include "Cells/CellLabels.h"
#include "Helpers/TovraColor.h"

namespace {

constexpr double inset = 20;
constexpr double top = 20;
// Two lines of the sentence.
constexpr double textHeight = 40;

}  // namespace

MeetingSectionNullStateCell::MeetingSectionNullStateCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

MeetingSectionNullStateCell::~MeetingSectionNullStateCell() = default;

void MeetingSectionNullStateCell::setNullStateText(const std::optional<QString>& text)
{
    m_nullStateText = text;
    if (!m_nullStateTextLabel)
        return;
    // The label is cleared first, so a nullopt text leaves it empty rather than showing the
    // sentence it had before.
    m_nullStateTextLabel->setText(QString());
    if (m_nullStateText)
        m_nullStateTextLabel->setText(*m_nullStateText);
}

MeetingSectionNullStateCell* MeetingSectionNullStateCell::make(const QString& reuseIdentifier)
{
    auto* cell = new MeetingSectionNullStateCell(reuseIdentifier);
    // The height is 2 * 20 + 40 = 80: the top margin, two lines of text and an equal margin below.
    cell->setFrame(QRectF(0, 0, cell->frame().width(), 2 * top + textHeight));
    ui::Label* label = CellLabels::add(*cell, QStringLiteral("nullStateTextLabel"),
                                       ui::Font::systemFont(15, ui::Font::Weight::Light), TovraColor::grey(),
                                       QStringLiteral("you have no upcoming meetings"));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::Label::LineBreakMode::WordWrapping);
    cell->setNullStateTextLabel(label);
    cell->layoutSubviews();
    return cell;
}

void MeetingSectionNullStateCell::registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier,
                                                    ui::TableView::SelectionAction onSelect)
{
    tableView.registerPrototype(reuseIdentifier, [reuseIdentifier] { return make(reuseIdentifier); },
                                std::move(onSelect));
}

void MeetingSectionNullStateCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The width is clamped at zero, so a cell narrower than 40 gives the label an empty frame
    // instead of a negative one.
    if (m_nullStateTextLabel)
        m_nullStateTextLabel->setFrame(
            QRectF(inset, top, std::max(0.0, bounds().width() - 2 * inset), textHeight));
}
