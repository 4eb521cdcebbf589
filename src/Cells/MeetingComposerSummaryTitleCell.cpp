/*
 * Shows a meeting's title and time on one line: the title on the left and a 110-point
 * right-aligned time label at the right edge. setTitle and setTime store their value and both call
 * updateLabels, which rewrites both labels; an absent title shows a red prompt, and an absent time
 * shows "? min" with a black question mark and a red "min". make sizes the cell to one line with
 * 22 points above and below, adds the labels with sample text and lays them out; registerPrototype
 * gives the table a factory for a given identifier.
 */
#include "Cells/MeetingComposerSummaryTitleCell.h"

#include "Cells/CellLabels.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/AttributedString.h"

namespace {

constexpr double inset = 20;
constexpr double top = 22;
constexpr double lineHeight = 30;
constexpr double timeWidth = 110;

}  // namespace

MeetingComposerSummaryTitleCell::MeetingComposerSummaryTitleCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

MeetingComposerSummaryTitleCell::~MeetingComposerSummaryTitleCell() = default;

void MeetingComposerSummaryTitleCell::setTitle(const std::optional<QString>& title)
{
    m_title = title;
    updateLabels();
}

void MeetingComposerSummaryTitleCell::setTime(const std::optional<QString>& time)
{
    m_time = time;
    updateLabels();
}

void MeetingComposerSummaryTitleCell::updateLabels()
{
    // A present but empty title shows as empty text, not as the prompt.
    if (m_title)
        CellLabels::show(m_titleLabel, *m_title, TovraColor::darkSlate());
    else
        CellLabels::show(m_titleLabel, QStringLiteral("add meeting name"), TovraColor::red());

    if (m_time) {
        CellLabels::show(m_timeLabel, *m_time, TovraColor::lightBlue());
    } else if (m_timeLabel) {
        ui::AttributedString placeholder(QStringLiteral("? min"));
        // Runs are start and length: "?" at 0 for 1 in black, "min" at 2 for 3 in red; the space
        // at 1 is in neither run.
        placeholder.addForegroundColor(ui::Color::black(), 0, 1);
        placeholder.addForegroundColor(TovraColor::red(), 2, 3);
        m_timeLabel->setAttributedText(placeholder);
    }
}

MeetingComposerSummaryTitleCell* MeetingComposerSummaryTitleCell::make(const QString& reuseIdentifier)
{
    auto* cell = new MeetingComposerSummaryTitleCell(reuseIdentifier);
    // Height is 2 × 22 + 30 = 74.
    cell->setFrame(QRectF(0, 0, cell->frame().width(), 2 * top + lineHeight));

    cell->setTitleLabel(CellLabels::add(*cell, QStringLiteral("titleLabel"),
                                        ui::Font::systemFont(22, ui::Font::Weight::Regular), TovraColor::darkSlate(),
                                        QStringLiteral("meeting name")));
    cell->setTimeLabel(CellLabels::add(*cell, QStringLiteral("timeLabel"),
                                       ui::Font::systemFont(17, ui::Font::Weight::Light), TovraColor::lightBlue(),
                                       QStringLiteral("0 min")));
    cell->timeLabel()->setTextAlignment(ui::TextAlignment::Right);

    cell->layoutSubviews();
    return cell;
}

void MeetingComposerSummaryTitleCell::registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier,
                                                        ui::TableView::SelectionAction onSelect)
{
    tableView.registerPrototype(reuseIdentifier, [reuseIdentifier] { return make(reuseIdentifier); },
                                std::move(onSelect));
}

void MeetingComposerSummaryTitleCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    if (m_titleLabel)
        m_titleLabel->setFrame(QRectF(inset, top, std::max(0.0, width - 3 * inset - timeWidth), lineHeight));
    if (m_timeLabel)
        m_timeLabel->setFrame(QRectF(width - inset - timeWidth, top, timeWidth, lineHeight));
}
