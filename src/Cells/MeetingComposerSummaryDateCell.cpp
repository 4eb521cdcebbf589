/*
 * Shows a meeting's start and location: day and month labels form a leaf on the left, and the
 * weekday-and-time and location labels stack to its right. setDate and setLocation each store
 * their value and call update, which rewrites all four labels through CellLabels::show and puts
 * red prompts where a value is absent. make builds a cell tall enough for the leaf plus its top
 * margin above and below, adds the labels with sample text and lays them out; registerPrototype
 * gives the table a factory for a given identifier.
 */
#include "Cells/MeetingComposerSummaryDateCell.h"

#include "Cells/CellLabels.h"
#include "Helpers/DateHelper.h"
#include "Helpers/TovraColor.h"

namespace {

constexpr double inset = 20;
constexpr double top = 16;
constexpr double leafWidth = 56;
constexpr double dayHeight = 36;
constexpr double monthHeight = 20;
// The text column starts after the leaf and an 18-point gap: 20 + 56 + 18 = 94.
constexpr double textLeft = inset + leafWidth + 18;

}  // namespace

MeetingComposerSummaryDateCell::MeetingComposerSummaryDateCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

MeetingComposerSummaryDateCell::~MeetingComposerSummaryDateCell() = default;

void MeetingComposerSummaryDateCell::setDate(const std::optional<QDateTime>& date)
{
    m_date = date;
    // update rewrites every label, not only the date ones, so either setter leaves the whole cell
    // matching both values.
    update();
}

void MeetingComposerSummaryDateCell::setLocation(const std::optional<QString>& location)
{
    m_location = location;
    update();
}

void MeetingComposerSummaryDateCell::update()
{
    if (m_date) {
        // A DateHelper result without a value shows as an empty label, not as the placeholder; the
        // red prompts appear only when the date itself is absent.
        CellLabels::show(m_dayLabel, DateHelper::dayString(m_date).value_or(QString()), ui::Color::black());
        CellLabels::show(m_monthLabel, DateHelper::monthString(m_date).value_or(QString()), TovraColor::grey());
        CellLabels::show(m_startDateLabel, DateHelper::weekdayAndTimeString(m_date).value_or(QString()), ui::Color::black());
    } else {
        CellLabels::show(m_dayLabel, QStringLiteral("?"), ui::Color::black());
        CellLabels::show(m_monthLabel, QStringLiteral("date"), TovraColor::red());
        CellLabels::show(m_startDateLabel, QStringLiteral("add time"), TovraColor::red());
    }
    // A present but empty location shows as empty text, not as the red prompt.
    if (m_location)
        CellLabels::show(m_locationLabel, *m_location, ui::Color::black());
    else
        CellLabels::show(m_locationLabel, QStringLiteral("add location"), TovraColor::red());
}

MeetingComposerSummaryDateCell* MeetingComposerSummaryDateCell::make(const QString& reuseIdentifier)
{
    auto* cell = new MeetingComposerSummaryDateCell(reuseIdentifier);
    // Height is 2 × 16 + 36 + 20 = 88: the leaf with the top margin above and below it.
    cell->setFrame(QRectF(0, 0, cell->frame().width(), 2 * top + dayHeight + monthHeight));

    cell->setDayLabel(CellLabels::add(*cell, QStringLiteral("dayLabel"), ui::Font::systemFont(32, ui::Font::Weight::Light),
                               ui::Color::black(), QStringLiteral("1")));
    cell->dayLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->setMonthLabel(CellLabels::add(*cell, QStringLiteral("monthLabel"), ui::Font::systemFont(14, ui::Font::Weight::Regular),
                                 TovraColor::grey(), QStringLiteral("jan")));
    cell->monthLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->setStartDateLabel(CellLabels::add(*cell, QStringLiteral("startDateLabel"), ui::Font::systemFont(17, ui::Font::Weight::Regular),
                                     ui::Color::black(), QStringLiteral("monday at 9:00 am")));
    cell->setLocationLabel(CellLabels::add(*cell, QStringLiteral("locationLabel"), ui::Font::systemFont(15, ui::Font::Weight::Light),
                                    ui::Color::black(), QStringLiteral("location")));

    cell->layoutSubviews();
    return cell;
}

void MeetingComposerSummaryDateCell::registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier,
                                                       ui::TableView::SelectionAction onSelect)
{
    tableView.registerPrototype(reuseIdentifier, [reuseIdentifier] { return make(reuseIdentifier); },
                                std::move(onSelect));
}

void MeetingComposerSummaryDateCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Clamped at zero so a cell narrower than 114 points (94 + 20) gives no negative width; a
    // 320-point cell gives 206.
    const double textWidth = std::max(0.0, bounds().width() - textLeft - inset);
    if (m_dayLabel)
        m_dayLabel->setFrame(QRectF(inset, top, leafWidth, dayHeight));
    if (m_monthLabel)
        m_monthLabel->setFrame(QRectF(inset, top + dayHeight, leafWidth, monthHeight));
    // The two text lines span 20 to 44 and 46 to 68, inside the leaf's 16-to-72 height.
    if (m_startDateLabel)
        m_startDateLabel->setFrame(QRectF(textLeft, top + 4, textWidth, 24));
    if (m_locationLabel)
        m_locationLabel->setFrame(QRectF(textLeft, top + 30, textWidth, 22));
}
