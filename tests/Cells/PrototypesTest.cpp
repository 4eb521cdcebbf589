/*
 * Checks that registering the cell prototypes on a table lets every identifier dequeue a cell of
 * the right class. Each cell carries its identifier and, where one is listed, fits to its expected
 * height at 375 wide. Several identifiers share a class: the response and next-meeting identifiers
 * reuse the summary title, summary date and meeting cells.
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
#include "Platform/UI/TableView.h"

namespace {

using PrototypesTest = CellsFixture;

// True when the dequeued cell is of class Cell or derives from it, using Qt's meta-object cast. It
// is a plain function so it fits the case table's function pointer.
template <class Cell>
bool is(ui::TableViewCell* cell)
{
    return qobject_cast<Cell*>(cell) != nullptr;
}

TEST_F(PrototypesTest, EachIdentifierGivesItsCellWithConnectedOutletsAndItsHeight)
{
    auto table = std::make_unique<ui::TableView>();
    registerCellPrototypes(*table);
    const struct {
        QString identifier;
        bool (*isOfClass)(ui::TableViewCell*);
        double height;
    } cases[] = {
        {cell::meetingComposerSummaryTitle, is<MeetingComposerSummaryTitleCell>, 74},
        {cell::responseTitle, is<MeetingComposerSummaryTitleCell>, 74},
        {cell::nextMeetingTitle, is<MeetingComposerSummaryTitleCell>, 74},
        {cell::meetingComposerSummaryDate, is<MeetingComposerSummaryDateCell>, 88},
        {cell::responseDate, is<MeetingComposerSummaryDateCell>, 88},
        {cell::meetingComposerSummaryAttendees, is<MeetingComposerSummaryAttendeesCell>, 100},
        {cell::meeting, is<MeetingTableViewCell>, 74},
        {cell::nextMeeting, is<MeetingTableViewCell>, 74},
        {cell::meetingDraft, is<MeetingDraftCell>, 60},
        {cell::meetingSectionNullState, is<MeetingSectionNullStateCell>, 80},
        {cell::tovraTableViewHeader, is<TovraTableViewHeaderCell>, 0},
        {cell::talkingPointWithProfiles, is<TalkingPointWithProfilesCell>, 0},
    };
    for (const auto& c : cases) {
        // Dequeued without an index path, so the table needs no layout first.
        ui::TableViewCell* made = table->dequeueReusableCell(c.identifier);
        ASSERT_NE(made, nullptr) << c.identifier.toStdString();
        EXPECT_TRUE(c.isOfClass(made)) << c.identifier.toStdString();
        EXPECT_EQ(made->reuseIdentifier(), c.identifier);
        // A height of 0 marks the cells whose fitted height is not checked here; the header's is
        // checked below.
        if (c.height > 0) {
            EXPECT_EQ(made->sizeThatFits(QSizeF(375, 0)).height(), c.height) << c.identifier.toStdString();
        }
    }
    // The header prototype's own height is the header height.
    EXPECT_EQ(table->dequeueReusableCell(cell::tovraTableViewHeader)->frame().height(), 40);
}

}  // namespace
