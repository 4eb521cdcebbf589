/*
 * Fills and lays out the row of a sent meeting. setMeeting stores the meeting and calls
 * configureMeetingCell, which writes all four labels from the meeting's title, host and start
 * date. Where a value is missing, that label gets red placeholder text, and a null meeting gets
 * every placeholder. make builds the labels with sample text and stores them. layoutSubviews
 * places the day over the month on the left and the title over the subtitle to their right.
 */
#include "Cells/MeetingTableViewCell.h"

#include "Cells/CellLabels.h"
#include "Helpers/DateHelper.h"
#include "Helpers/TovraColor.h"
#include "Model/CurrentUser.h"
#include "Platform/UI/AttributedString.h"

namespace {

constexpr double inset = 20;
constexpr double top = 14;
constexpr double leafWidth = 44;
constexpr double dayHeight = 28;
constexpr double monthHeight = 18;
// textLeft is 20 + 44 + 16 = 80, so the text column starts 16 past the leaf's right edge.
constexpr double textLeft = inset + leafWidth + 16;

const QString hostingMark = QStringLiteral(" (hosting)");

}  // namespace

MeetingTableViewCell::MeetingTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

MeetingTableViewCell::~MeetingTableViewCell() = default;

void MeetingTableViewCell::setMeeting(const std::shared_ptr<Meeting>& meeting)
{
    m_meeting = meeting;
    configureMeetingCell();
}

void MeetingTableViewCell::configureMeetingCell()
{
    // A null meeting gives no date, so every date-based label below takes its placeholder.
    const std::optional<QDateTime> date = m_meeting ? m_meeting->startDate() : std::nullopt;

    if (m_meeting && m_meeting->title())
        CellLabels::show(m_meetingTitleLabel, *m_meeting->title(), ui::Color::black());
    else
        CellLabels::show(m_meetingTitleLabel, QStringLiteral("add meeting name"), TovraColor::red());

    const std::optional<QString> weekdayAndTime = DateHelper::weekdayAndTimeString(date);
    // The later branches dereference m_meeting. Reaching them needs a date, and a date needs a
    // meeting.
    if (!weekdayAndTime) {
        CellLabels::show(m_meetingSubtitleLabel, QStringLiteral("add time"), TovraColor::red());
    } else if (m_meeting->host() == CurrentUser::username()) {
        // Counted from the end, so the runs hold whatever the weekday text holds.
        ui::AttributedString subtitle(*weekdayAndTime + hostingMark);
        const qsizetype length = subtitle.length();
        // For "monday at 9:00 am (hosting)" the length is 27 and the mark is 10, so characters 0
        // to 16, the weekday text, are black.
        subtitle.addForegroundColor(ui::Color::black(), 0, length - hostingMark.size());
        // The grey run starts at 27 - 9 = 18 and covers the 9 characters "(hosting)". The space at
        // 17 gets neither colour.
        subtitle.addForegroundColor(TovraColor::grey(), length - (hostingMark.size() - 1), hostingMark.size() - 1);
        if (m_meetingSubtitleLabel)
            m_meetingSubtitleLabel->setAttributedText(subtitle);
    } else {
        CellLabels::show(m_meetingSubtitleLabel, *weekdayAndTime, ui::Color::black());
    }

    // The day falls back to "?" through setText alone, with no colour set here, unlike the other
    // labels' placeholders.
    if (m_meetingTimeDayLabel)
        m_meetingTimeDayLabel->setText(DateHelper::dayString(date).value_or(QStringLiteral("?")));

    if (const std::optional<QString> month = DateHelper::monthString(date))
        CellLabels::show(m_meetingTimeMonthLabel, *month, TovraColor::grey());
    else
        CellLabels::show(m_meetingTimeMonthLabel, QStringLiteral("date"), TovraColor::red());
}

MeetingTableViewCell* MeetingTableViewCell::make(const QString& reuseIdentifier)
{
    auto* cell = new MeetingTableViewCell(reuseIdentifier);
    // The row height is 2 * 14 + 28 + 18 = 74: the day stacked over the month, with margins above
    // and below.
    cell->setFrame(QRectF(0, 0, cell->frame().width(), 2 * top + dayHeight + monthHeight));

    cell->setMeetingTimeDayLabel(CellLabels::add(*cell, QStringLiteral("meetingTimeDayLabel"),
                                          ui::Font::systemFont(26, ui::Font::Weight::Light), TovraColor::darkSlate(),
                                          QStringLiteral("1")));
    cell->meetingTimeDayLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->setMeetingTimeMonthLabel(CellLabels::add(*cell, QStringLiteral("meetingTimeMonthLabel"),
                                            ui::Font::systemFont(13, ui::Font::Weight::Regular), TovraColor::grey(),
                                            QStringLiteral("jan")));
    cell->meetingTimeMonthLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->setMeetingTitleLabel(CellLabels::add(*cell, QStringLiteral("meetingTitleLabel"),
                                        ui::Font::systemFont(17, ui::Font::Weight::Regular), ui::Color::black(),
                                        QStringLiteral("meeting name")));
    cell->setMeetingSubtitleLabel(CellLabels::add(*cell, QStringLiteral("meetingSubtitleLabel"),
                                           ui::Font::systemFont(14, ui::Font::Weight::Light), ui::Color::black(),
                                           QStringLiteral("monday at 9:00 am")));

    cell->layoutSubviews();
    return cell;
}

void MeetingTableViewCell::registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier,
                                             ui::TableView::SelectionAction onSelect)
{
    tableView.registerPrototype(reuseIdentifier, [reuseIdentifier] { return make(reuseIdentifier); },
                                std::move(onSelect));
}

void MeetingTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The width is clamped at zero, so a cell narrower than 100 (80 on the left plus the 20 right
    // inset) gives the text an empty width.
    const double textWidth = std::max(0.0, bounds().width() - textLeft - inset);
    if (m_meetingTimeDayLabel)
        m_meetingTimeDayLabel->setFrame(QRectF(inset, top, leafWidth, dayHeight));
    if (m_meetingTimeMonthLabel)
        m_meetingTimeMonthLabel->setFrame(QRectF(inset, top + dayHeight, leafWidth, monthHeight));
    if (m_meetingTitleLabel)
        m_meetingTitleLabel->setFrame(QRectF(textLeft, top + 2, textWidth, 22));
    if (m_meetingSubtitleLabel)
        m_meetingSubtitleLabel->setFrame(QRectF(textLeft, top + 26, textWidth, 20));
}
