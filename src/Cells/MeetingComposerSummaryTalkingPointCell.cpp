/*
 * Shows one talking point's text. make adds the label through TalkingPointTextLabel and lays it
 * out. setTalkingPoint keeps the shared pointer, lets TalkingPointTextLabel fill the label from
 * the raw pointer (null when no point is set) and marks the layout stale, since new text can need
 * a new frame. layoutSubviews places the label 20 in and 10 down, across the width less both
 * insets.
 */
#include "Cells/MeetingComposerSummaryTalkingPointCell.h"

#include "Cells/TalkingPointTextLabel.h"
#include "Storyboard/StoryboardIdentifiers.h"

namespace {

constexpr double inset = 20;
constexpr double top = 10;

}  // namespace

MeetingComposerSummaryTalkingPointCell::MeetingComposerSummaryTalkingPointCell(const QString& reuseIdentifier,
                                                                               QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

MeetingComposerSummaryTalkingPointCell::~MeetingComposerSummaryTalkingPointCell() = default;

void MeetingComposerSummaryTalkingPointCell::setTalkingPoint(const std::shared_ptr<TalkingPoint>& talkingPoint)
{
    m_talkingPoint = talkingPoint;
    TalkingPointTextLabel::show(m_talkingPointLabel, talkingPoint.get());
    // Instead of laying out at once, layOut runs on the next layout pass with the new text.
    setNeedsLayout();
}

MeetingComposerSummaryTalkingPointCell* MeetingComposerSummaryTalkingPointCell::make(const QString& reuseIdentifier)
{
    auto* cell = new MeetingComposerSummaryTalkingPointCell(reuseIdentifier);
    cell->setTalkingPointLabel(TalkingPointTextLabel::add(*cell));
    cell->layoutSubviews();
    return cell;
}

void MeetingComposerSummaryTalkingPointCell::registerPrototype(ui::TableView& tableView)
{
    // Always uses the summary talking-point identifier, and no selection action is passed.
    tableView.registerPrototype(cell::meetingComposerSummaryTalkingPoint,
                                [] { return make(cell::meetingComposerSummaryTalkingPoint); });
}

void MeetingComposerSummaryTalkingPointCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // In a 320-point cell the label starts at (20, 10) with 280 points of width.
    TalkingPointTextLabel::layOut(m_talkingPointLabel, QPointF(inset, top), bounds().width() - 2 * inset);
}
