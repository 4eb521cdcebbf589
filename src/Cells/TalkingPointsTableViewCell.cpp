/*
 * A composer row that shows a talking point's text with a remove button on its right.
 * setTalkingPoint fills the label and asks for a new layout. A tap on the button calls
 * removeTalkingPoint, which passes the cell's row to its delegate only when both a delegate and a
 * row are set.
 */
#include "Cells/TalkingPointsTableViewCell.h"

#include "Cells/RemoveButton.h"
#include "Cells/TalkingPointTextLabel.h"
#include "Storyboard/StoryboardIdentifiers.h"

namespace {

constexpr double inset = 20;
constexpr double top = 14;
// Centres the button on the label's first line.
constexpr double buttonTop = top - 5;

}  // namespace

TalkingPointsTableViewCell::TalkingPointsTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

TalkingPointsTableViewCell::~TalkingPointsTableViewCell() = default;

void TalkingPointsTableViewCell::setTalkingPoint(const std::shared_ptr<TalkingPoint>& talkingPoint)
{
    m_talkingPoint = talkingPoint;
    TalkingPointTextLabel::show(m_talkingPointLabel, talkingPoint.get());
    setNeedsLayout();
}

void TalkingPointsTableViewCell::removeTalkingPoint()
{
    if (m_delegate && m_row)
        m_delegate->removeTalkingPoint(*m_row);
}

TalkingPointsTableViewCell* TalkingPointsTableViewCell::make(const QString& reuseIdentifier)
{
    auto* cell = new TalkingPointsTableViewCell(reuseIdentifier);
    cell->setTalkingPointLabel(TalkingPointTextLabel::add(*cell));
    cell->setRemoveButton(RemoveButton::add(*cell, &TalkingPointsTableViewCell::removeTalkingPoint));
    cell->layoutSubviews();
    return cell;
}

void TalkingPointsTableViewCell::registerPrototype(ui::TableView& tableView)
{
    // Registered only under cell::talkingPoint, with no selection action.
    tableView.registerPrototype(cell::talkingPoint, [] { return make(cell::talkingPoint); });
}

void TalkingPointsTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    RemoveButton::layOut(m_removeButton, bounds().width(), buttonTop);
    // The label's width is the row less both insets and the 70-wide button. On a 320-wide row that
    // is 320 - 40 - 70 = 210, so the label ends at 230, before the button at 238.
    TalkingPointTextLabel::layOut(m_talkingPointLabel, QPointF(inset, top),
                                  bounds().width() - 2 * inset - RemoveButton::width);
}
