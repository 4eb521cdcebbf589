/*
 * Builds a two-section table of the meeting cells, fills each row as a screen would, shows it in a
 * 375-wide window, saves a screenshot beside the test binary and checks three row heights.
 * SampleTable serves rows from its `sections` list. cellForRow dequeues a cell by the row's
 * identifier and runs the row's configure function on it. heightForRow returns the row's fixed
 * height when one is set and otherwise the base controller's answer. The `as` helper turns a
 * configure function for one cell class into one that takes any table cell, so rows of different
 * classes fit one list.
 */
#include "CellsFixture.h"

#include "Cells/MeetingComposerSummaryAttendeesCell.h"
#include "Cells/MeetingComposerSummaryDateCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Cells/MeetingDraftCell.h"
#include "Cells/MeetingSectionNullStateCell.h"
#include "Cells/MeetingTableViewCell.h"
#include "Cells/TalkingPointWithProfilesCell.h"
#include "Cells/TovraTableViewHeaderCell.h"
#include "Platform/UI/TableViewController.h"
#include "Platform/UI/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <functional>

namespace {

// A summary over a meeting list: each row one cell as a screen configures it.
class SampleTable : public ui::TableViewController {
public:
    // One row: the prototype identifier to dequeue, how to fill the dequeued cell, and either a
    // fixed height or none so the cell sizes itself.
    struct Row {
        QString identifier;
        std::function<void(ui::TableViewCell&)> configure;
        std::optional<double> height;
    };

    void viewDidLoad() override
    {
        // Registration has to come before any dequeue by identifier. With automatic row height and
        // an estimate of 100, each row without a fixed height takes the height its cell asks for.
        registerCellPrototypes(*tableView());
        tableView()->setRowHeight(ui::TableView::automaticDimension);
        tableView()->setEstimatedRowHeight(100);
    }
    // Two sections, each with one list in `sections`: awaiting response first, then unsent.
    int numberOfSections() override { return 2; }
    int numberOfRows(int section) override { return int(sections[section].size()); }
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override
    {
        const Row& row = sections[indexPath.section()][indexPath.row()];
        ui::TableViewCell* cell = tableView()->dequeueReusableCell(row.identifier, indexPath);
        row.configure(*cell);
        return cell;
    }
    std::optional<double> heightForRow(const ui::IndexPath& indexPath) override
    {
        const std::optional<double> height = sections[indexPath.section()][indexPath.row()].height;
        // A fixed height wins; no fixed height falls back to the base controller's answer.
        return height ? height : ui::TableViewController::heightForRow(indexPath);
    }
    ui::View* viewForHeader(int section) override
    {
        // The header cell is dequeued without an index path, and only its content view is
        // returned. Section 0 is titled as awaiting response and section 1 as unsent.
        auto* header =
            static_cast<TovraTableViewHeaderCell*>(tableView()->dequeueReusableCell(cell::tovraTableViewHeader));
        header->setTitle(section == 0 ? QString("awaiting response") : QString("unsent"));
        header->contentView()->setBackgroundColor(ui::Color::white());
        return header->contentView();
    }
    std::optional<double> heightForHeader(int) override { return TovraTableViewHeaderCell::height; }

    QList<QList<Row>> sections;
};

using CellsScreenshotTest = CellsFixture;

// Adapts a configure function for one cell class to the table's plain cell type. The static cast
// holds only if the row's identifier dequeues that class, which PrototypesTest checks.
template <class Cell>
std::function<void(ui::TableViewCell&)> as(std::function<void(Cell&)> configure)
{
    return [configure](ui::TableViewCell& cell) { configure(static_cast<Cell&>(cell)); };
}

TEST_F(CellsScreenshotTest, ASummaryAndAMeetingListLookRight)
{
    const QDateTime start(QDate(2026, 12, 14), QTime(10, 30));
    auto hosted = std::make_shared<Meeting>();
    hosted->setTitle(QString("Quarterly planning"));
    hosted->setStartDate(start);
    const auto point = std::make_shared<TalkingPoint>(
        "go through next year's budget, department by department, and agree on what we cut first", people);

    // Six rows in section 0 (title, title placeholders, date, date placeholders, attendees,
    // talking point) and four in section 1 make the ten rows the wait below counts.
    auto* table = new SampleTable;
    table->sections = {
        {
            {cell::meetingComposerSummaryTitle, as<MeetingComposerSummaryTitleCell>([](auto& c) {
                 c.setTitle(QString("Quarterly planning"));
                 c.setTime(QString("45 min"));
             }), std::nullopt},
            {cell::meetingComposerSummaryTitle, as<MeetingComposerSummaryTitleCell>([](auto& c) {
                 c.setTitle(std::nullopt);
                 c.setTime(std::nullopt);
             }), std::nullopt},
            {cell::meetingComposerSummaryDate, as<MeetingComposerSummaryDateCell>([start](auto& c) {
                 c.setDate(start);
                 c.setLocation(QString("Room 4"));
             }), std::nullopt},
            {cell::meetingComposerSummaryDate, as<MeetingComposerSummaryDateCell>([](auto& c) {
                 c.setDate(std::nullopt);
                 c.setLocation(std::nullopt);
             }), std::nullopt},
            {cell::meetingComposerSummaryAttendees, as<MeetingComposerSummaryAttendeesCell>([this](auto& c) {
                 c.setAttendeeUsernames(people);
             }), std::nullopt},
            {cell::talkingPointWithProfiles, as<TalkingPointWithProfilesCell>([point](auto& c) {
                 c.setTalkingPoint(point);
             }), TalkingPointWithProfilesCell::heightForTalkingPoint(*point)},
        },
        {
            {cell::meetingDraft, as<MeetingDraftCell>([](auto& c) { c.setTitle(QString("Offsite")); }),
             std::nullopt},
            {cell::meeting, as<MeetingTableViewCell>([hosted](auto& c) { c.setMeeting(hosted); }), std::nullopt},
            {cell::meeting, as<MeetingTableViewCell>([](auto& c) { c.setMeeting(nullptr); }), std::nullopt},
            {cell::meetingSectionNullState, as<MeetingSectionNullStateCell>([](auto& c) {
                 c.setNullStateText(QString::fromUtf8("you\u2019ll be alerted if you receive a new meeting request"));
             }), std::nullopt},
        },
    };

    ui::Window window;
    window.setFrame(QRectF(0, 0, 375, 1100));
    window.setRootViewController(table);
    window.makeKeyAndVisible();
    // The first layout loads the table. The data is then reloaded and laid out again so every row
    // has a frame before the wait.
    window.layoutIfNeeded();
    table->tableView()->reloadData();
    window.layoutIfNeeded();
    // Polls for up to 2000 ms until all ten rows are visible, so the screenshot and the row
    // rectangles below cover every row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->tableView()->visibleCells().size() == 10; }, 2000));

    const QImage shot = window.grab().toImage();
    // The image goes to a screenshots folder next to the test executable. mkpath creates the
    // folder when it is absent, and a failed save fails the test.
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    ASSERT_TRUE(shot.save(folder + "/cells.png"));

    // Rows stand one below the other at their heights: the talking point row at its own rule.
    const QRectF pointRow = table->tableView()->rectForRow(ui::IndexPath::forRow(5, 0));
    EXPECT_DOUBLE_EQ(pointRow.height(), TalkingPointWithProfilesCell::heightForTalkingPoint(*point));
    // 74 and 80 are the prototype heights that PrototypesTest expects for the summary title cell
    // and the null-state cell.
    EXPECT_EQ(table->tableView()->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 74);
    EXPECT_EQ(table->tableView()->rectForRow(ui::IndexPath::forRow(3, 1)).height(), 80);
}

}  // namespace
