/*
 * Sets up the cell tests. The fixture allows address-book access, makes the viewer the current
 * user and adds the three people as users named Ann, Bo and Cy Dunn; on teardown it restores the
 * previous user name. registerCellPrototypes puts each cell class on a table under each identifier
 * it serves. LabelLook and its printer let tests compare a label's text and colour and read both
 * in failure output.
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
#include "Database/UserDatabase.h"
#include "Model/CurrentUser.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

#include <ostream>

// The current name is saved in the initializer, before the body changes it, so the destructor can
// put it back.
CellsFixture::CellsFixture() : m_savedUser(CurrentUser::username())
{
    contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
    CurrentUser::setUsername(viewer);
    const QStringList firstNames = {"Ann", "Bo", "Cy"};
    // firstNames is indexed alongside people, so both lists need the same three entries.
    for (qsizetype i = 0; i < people.size(); ++i) {
        auto user = std::make_shared<User>();
        user->setUsername(people[i]);
        user->setFirstName(firstNames[i]);
        user->setLastName(QStringLiteral("Dunn"));
        UserDatabase::addUser(user);
    }
}

CellsFixture::~CellsFixture()
{
    CurrentUser::setUsername(m_savedUser);
}

void registerCellPrototypes(ui::TableView& table)
{
    // One cell class can serve several identifiers; the summary title cell also stands in for the
    // response and next-meeting titles.
    for (const QString& identifier : {cell::meetingComposerSummaryTitle, cell::responseTitle, cell::nextMeetingTitle})
        MeetingComposerSummaryTitleCell::registerPrototype(table, identifier);
    for (const QString& identifier : {cell::meetingComposerSummaryDate, cell::responseDate})
        MeetingComposerSummaryDateCell::registerPrototype(table, identifier);
    MeetingComposerSummaryAttendeesCell::registerPrototype(table);
    for (const QString& identifier : {cell::meeting, cell::nextMeeting})
        MeetingTableViewCell::registerPrototype(table, identifier);
    MeetingDraftCell::registerPrototype(table);
    MeetingSectionNullStateCell::registerPrototype(table);
    TovraTableViewHeaderCell::registerPrototype(table);
    TalkingPointWithProfilesCell::registerPrototype(table);
}

LabelLook lookOf(const ui::Label& label)
{
    return {label.text(), label.textColor()};
}

std::ostream& operator<<(std::ostream& stream, const LabelLook& look)
{
    const ui::Color& c = look.color;
    // Prints, e.g., "Hi" in (r, g, b), with each component as Color reports it.
    return stream << '"' << look.text.toStdString() << "\" in (" << c.redComponent() << ", " << c.greenComponent()
                  << ", " << c.blueComponent() << ')';
}
