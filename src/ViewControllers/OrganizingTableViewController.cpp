/*
 * Fills the table of whichever meeting tab it sits in from two lists, the first (drafts or
 * meetings awaiting a response) and the second (hosted or accepted meetings), and sends a tap to
 * the composer, the summary or the response screen. The mode is fixed from the tab selected in
 * viewDidLoad, while the lists are read again from the store each time the screen appears, a
 * composer unwinds, or the store notifies a change while the screen is shown. Section 0 always has
 * a header and at least one row, a null-state row when its list is empty, and gains a grey spacer
 * row after it when the second list has meetings. Most row logic assumes exactly two lists, and
 * several methods check that before indexing.
 */
#include "ViewControllers/OrganizingTableViewController.h"

#include "Cells/MeetingDraftCell.h"
#include "Cells/MeetingSectionNullStateCell.h"
#include "Cells/MeetingTableViewCell.h"
#include "Cells/TovraTableViewHeaderCell.h"
#include "Database/MeetingListsNotifier.h"
#include "Helpers/TovraColor.h"
#include "Model/CurrentUser.h"
#include "Model/DebugForm.h"
#include "Platform/Console.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Storyboard.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Platform/UI/TabBarController.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/ComposeMeetingViewController.h"
#include "ViewControllers/MeetingSummaryTableViewController.h"
#include "ViewControllers/ResponseTableViewController.h"

namespace {

// Index of the organizing tab in the tab bar; viewDidLoad and storeListsForSelectedTab compare the
// selected index with it and with upcomingTabIndex.
constexpr int organizingTabIndex = 2;

// Titles by section position: index 0 for the first list, 1 for the second; m_headers.value gives
// an empty title to any other section.
QStringList headersOf(bool organizing)
{
    if (organizing)
        return {QStringLiteral("unsent"), QStringLiteral("hosting")};
    return {QStringLiteral("awaiting response"), QStringLiteral("upcoming")};
}

QString nullStateTextOf(bool organizing)
{
    if (organizing)
        return QStringLiteral("your unsent meeting invitations will be found here");
    return QStringLiteral("you\u2019ll be alerted if you receive a new meeting request");
}

// A screen of the storyboard showing the meeting.
template <class Screen>
Screen* screenWith(ui::Storyboard& board, const QString& identifier, const std::shared_ptr<Meeting>& meeting)
{
    // Null when the storyboard has no screen of that type under the identifier, in which case no
    // meeting is set.
    auto* screen = board.instantiate<Screen>(identifier);
    if (screen)
        screen->setMeeting(meeting);
    return screen;
}

}  // namespace

OrganizingTableViewController::OrganizingTableViewController(ui::TableView::Style style, QObject* parent)
    : TovraTableViewController(style, parent)
{
}

void OrganizingTableViewController::viewDidLoad()
{
    TovraTableViewController::viewDidLoad();
    registerUpcomingTabBarItem();
    // Without a tab bar, or under any other tab index, the mode keeps its default, Upcoming, so
    // the headers and null-state text are the upcoming ones.
    if (ui::TabBarController* tabs = tabBarController()) {
        if (tabs->selectedIndex() == organizingTabIndex)
            m_mode = Mode::Organizing;
        else if (tabs->selectedIndex() == upcomingTabIndex)
            m_mode = Mode::Upcoming;
        else
            platform::console(QStringLiteral("invalid tab"));
    }
    m_headers = headersOf(m_mode == Mode::Organizing);
    setAutomaticRowHeights(100);
    // storeListsChanged itself ignores notifications while this screen is not appearing.
    connect(&MeetingListsNotifier::shared(), &MeetingListsNotifier::listsChanged, this,
            &OrganizingTableViewController::storeListsChanged);
}

void OrganizingTableViewController::setMeetings(const MeetingDatabase::MeetingLists& meetings)
{
    m_meetings = meetings;
    // Both setters reload, so callers never reload after changing the lists through them; writing
    // m_meetings directly would leave the table stale.
    reloadTable();
}

void OrganizingTableViewController::modifyMeetings(const std::function<void(MeetingDatabase::MeetingLists&)>& change)
{
    // Used in place by draft deletion here and by the response screen's decline, each changing one
    // list without rereading the store.
    change(m_meetings);
    reloadTable();
}

std::optional<MeetingDatabase::MeetingIndex> OrganizingTableViewController::indexOfMeeting(const Meeting& meeting) const
{
    return MeetingDatabase::indexOfMeeting(meeting, m_meetings);
}

void OrganizingTableViewController::viewDidAppear(bool animated)
{
    TovraTableViewController::viewDidAppear(animated);
    // Reading the store on each appearance is how changes made on pushed screens reach these
    // lists.
    reloadMeetingsForSelectedTab();
}

void OrganizingTableViewController::newMeetingComposed(ui::StoryboardSegue*)
{
    reloadMeetingsForSelectedTab();
}

void OrganizingTableViewController::saveMeeting(ui::StoryboardSegue*)
{
    reloadMeetingsForSelectedTab();
}

void OrganizingTableViewController::cancelMeeting(ui::StoryboardSegue*)
{
    // Only logs; unlike the compose and save unwinds, the lists are not reread here.
    platform::console(QStringLiteral("meeting cancelled"));
}

void OrganizingTableViewController::responseSent(ui::StoryboardSegue*)
{
    platform::console(QStringLiteral("response sent"));
    // Logs each list as a debug form of its meetings' descriptions, then reloads so the rows show
    // the answer the response screen wrote into the shared records.
    QStringList listForms;
    for (const MeetingDatabase::MeetingList& list : std::as_const(m_meetings)) {
        QStringList meetingForms;
        for (const std::shared_ptr<Meeting>& meeting : list)
            meetingForms.append(meeting->description());
        listForms.append(DebugForm::list(meetingForms));
    }
    platform::console(DebugForm::list(listForms));
    reloadTable();
}

void OrganizingTableViewController::didSelectRow(const ui::IndexPath& indexPath)
{
    // Spacer rows hold no meeting, and the indexing below assumes both lists exist.
    if (isSpacerRow(indexPath) || m_meetings.size() != 2)
        return;
    // The null-state row of an empty first list opens nothing.
    if (indexPath.section() == 0 && m_meetings[0].isEmpty())
        return;
    const std::shared_ptr<Meeting> meeting = m_meetings[indexPath.section()][indexPath.row()];
    ui::Storyboard* board = storyboard();
    if (!board)
        return;
    ui::ViewController* next = nullptr;
    // Unsent meetings open the composer with an untitled back button; sent ones open the summary
    // if the current user is in respondedYes, otherwise the response screen, both with the default
    // back button.
    if (meeting->status() == Meeting::Status::Unsent) {
        // The composer works on a copy; its save puts the copy in the listed record's place.
        next = screenWith<ComposeMeetingViewController>(*board, scene::composeMeetingViewController, meeting->copy());
        if (next)
            setEmptyBackButton();
    } else {
        if (meeting->respondedYes().contains(CurrentUser::username()))
            next = screenWith<MeetingSummaryTableViewController>(*board, scene::meetingSummaryTableViewController,
                                                                 meeting);
        else
            next = screenWith<ResponseTableViewController>(*board, scene::responseTableViewController, meeting);
        if (next)
            setDefaultBackButton();
    }
    // Without a navigation controller the instantiated screen is deleted here, since nothing else
    // takes it.
    if (ui::NavigationController* navigation = navigationController())
        navigation->pushViewController(next, true);
    else
        delete next;
}

void OrganizingTableViewController::prepare(ui::StoryboardSegue& segue, QObject* sender)
{
    TovraTableViewController::prepare(segue, sender);
    // Only segues with an identifier into the composer are handled; any other destination gets
    // just the base class's preparation.
    auto* composer = qobject_cast<ComposeMeetingViewController*>(segue.destination());
    if (!composer || segue.identifier().isEmpty())
        return;
    // A new meeting gets create() before the composer sees it.
    if (segue.identifier() == segue::createMeeting) {
        setEmptyBackButton();
        auto meeting = std::make_shared<Meeting>();
        meeting->create();
        composer->setMeeting(meeting);
    } else if (segue.identifier() == segue::editMeeting) {
        // The edit segue's sender must be a meeting cell of the loaded table; its index path picks
        // the meeting, and the composer again gets a copy, as for a tapped draft.
        auto* row = qobject_cast<MeetingTableViewCell*>(sender);
        const std::optional<ui::IndexPath> indexPath =
            row && isViewLoaded() ? tableView()->indexPathForCell(row) : std::nullopt;
        if (!indexPath)
            return;
        setEmptyBackButton();
        composer->setMeeting(m_meetings[indexPath->section()][indexPath->row()]->copy());
    }
}

int OrganizingTableViewController::numberOfSections()
{
    // Zero sections until setMeetings supplies lists.
    return int(m_meetings.size());
}

ui::View* OrganizingTableViewController::viewForHeader(int section)
{
    // Section 0 keeps its header even when empty, above its null-state row; an empty later section
    // gets no header and, in heightForHeader, a height of 0.
    if (section != 0 && m_meetings[section].isEmpty())
        return nullptr;
    auto* header = static_cast<TovraTableViewHeaderCell*>(tableView()->dequeueReusableCell(cell::tovraTableViewHeader));
    if (!header)
        return nullptr;
    header->setTitle(m_headers.value(section));
    header->contentView()->setBackgroundColor(ui::Color::white());
    return header->contentView();
}

std::optional<double> OrganizingTableViewController::heightForHeader(int section)
{
    // The height is measured from a dequeued header cell titled as the shown one would be, so it
    // follows the cell's layout; 0 when no cell is available.
    if (section != 0 && m_meetings[section].isEmpty())
        return 0;
    auto* header = static_cast<TovraTableViewHeaderCell*>(tableView()->dequeueReusableCell(cell::tovraTableViewHeader));
    if (!header)
        return 0;
    header->setTitle(m_headers.value(section));
    return header->frame().height();
}

int OrganizingTableViewController::numberOfRows(int section)
{
    if (section != 0)
        return int(m_meetings[section].size());
    // Example: 0 drafts and 3 hosted meetings give section 0 max(0, 1) = 1 null-state row plus 1
    // spacer, so 2 rows; 2 drafts and nothing hosted give 2 rows and no spacer.
    const int rows = int(std::max<qsizetype>(m_meetings[0].size(), 1));
    return m_meetings[1].isEmpty() ? rows : rows + 1;
}

std::optional<double> OrganizingTableViewController::heightForRow(const ui::IndexPath& indexPath)
{
    // Spacer rows get the fixed height of 16; all others fall back to the base class.
    if (isSpacerRow(indexPath))
        return spacerRowHeight;
    return TovraTableViewController::heightForRow(indexPath);
}

ui::TableViewCell* OrganizingTableViewController::cellForRow(const ui::IndexPath& indexPath)
{
    if (isSpacerRow(indexPath)) {
        // The spacer is built fresh rather than dequeued, is not selectable and is light grey.
        auto* spacer = new ui::TableViewCell;
        spacer->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        spacer->setBackgroundColor(TovraColor::lightGrey());
        return spacer;
    }
    if (indexPath.section() == 0 && m_meetings[0].isEmpty()) {
        auto* nullState = static_cast<MeetingSectionNullStateCell*>(
            tableView()->dequeueReusableCell(cell::meetingSectionNullState, indexPath));
        nullState->setNullStateText(nullStateTextOf(m_mode == Mode::Organizing));
        nullState->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return nullState;
    }
    const std::shared_ptr<Meeting>& meeting = m_meetings[indexPath.section()][indexPath.row()];
    // Only the organizing tab's first section uses draft cells, which show just the title.
    if (indexPath.section() == 0 && m_mode == Mode::Organizing) {
        auto* draft = static_cast<MeetingDraftCell*>(tableView()->dequeueReusableCell(cell::meetingDraft, indexPath));
        draft->setTitle(meeting->title());
        return draft;
    }
    auto* row = static_cast<MeetingTableViewCell*>(tableView()->dequeueReusableCell(cell::meeting, indexPath));
    row->setMeeting(meeting);
    return row;
}

QString OrganizingTableViewController::identifierForRow(const ui::IndexPath& indexPath)
{
    // Spacer rows and the null-state row (row 0 of an empty first list, caught by row >= size)
    // give an empty identifier, as does a meeting without an id.
    if (m_meetings.size() != 2 || isSpacerRow(indexPath) || indexPath.row() >= m_meetings[indexPath.section()].size())
        return {};
    return m_meetings[indexPath.section()][indexPath.row()]->id().value_or(QString());
}

bool OrganizingTableViewController::canEditRow(const ui::IndexPath& indexPath)
{
    // Only listed drafts can be deleted: row < size rules out section 0's null-state and spacer
    // rows.
    return m_mode == Mode::Organizing && m_meetings.size() == 2 && indexPath.section() == 0
        && indexPath.row() < m_meetings[0].size();
}

void OrganizingTableViewController::commitEditingStyle(ui::TableViewCell::EditingStyle style,
                                                       const ui::IndexPath& indexPath)
{
    if (style != ui::TableViewCell::EditingStyle::Delete)
        return;
    // Only drafts are listed here, so the store always accepts; a refusal leaves the row.
    if (!m_meetings[indexPath.section()][indexPath.row()]->deleteDraft())
        return;
    // Removing through modifyMeetings reloads the table; the lambda runs at once, so capturing
    // indexPath by reference holds.
    modifyMeetings([&indexPath](MeetingDatabase::MeetingLists& lists) {
        lists[indexPath.section()].removeAt(indexPath.row());
    });
}

bool OrganizingTableViewController::isSpacerRow(const ui::IndexPath& indexPath) const
{
    // Example: with 2 drafts and a non-empty second list, row 2 is the spacer; with no drafts, row
    // 0 is the null-state row and row 1 the spacer.
    if (indexPath.section() != 0 || m_meetings.size() != 2 || m_meetings[1].isEmpty())
        return false;
    if (m_meetings[0].isEmpty())
        return indexPath.row() == 1;
    return indexPath.row() >= m_meetings[0].size();
}

void OrganizingTableViewController::reloadMeetingsForSelectedTab()
{
    // Does nothing without a tab bar, so such a screen keeps whatever lists it was given.
    if (!tabBarController())
        return;
    if (const std::optional<MeetingDatabase::MeetingLists> lists = storeListsForSelectedTab())
        setMeetings(*lists);
    else
        platform::console(QStringLiteral("invalid tab"));
}

std::optional<MeetingDatabase::MeetingLists> OrganizingTableViewController::storeListsForSelectedTab() const
{
    ui::TabBarController* tabs = tabBarController();
    if (!tabs)
        return std::nullopt;
    // The selected index is read at each call, apart from the mode fixed in viewDidLoad: the
    // organizing tab takes the hosting lists, the upcoming tab the attending lists.
    if (tabs->selectedIndex() == organizingTabIndex)
        return MeetingDatabase::getHostingMeetings();
    if (tabs->selectedIndex() == upcomingTabIndex)
        return MeetingDatabase::getAttendingMeetings();
    return std::nullopt;
}

void OrganizingTableViewController::storeListsChanged()
{
    // Only the tab on display; the other reads the lists when it is shown.
    if (!isAppearing())
        return;
    const std::optional<MeetingDatabase::MeetingLists> lists = storeListsForSelectedTab();
    // Comparing with sameMeetings first avoids a reload when the refresh brought the same
    // meetings.
    if (lists && !MeetingListsNotifier::sameMeetings(*lists, m_meetings))
        setMeetings(*lists);
}

void OrganizingTableViewController::setEmptyBackButton()
{
    platform::console(QStringLiteral("setting back button label empty"));
    // The back item set on this screen's navigation item is the one the pushed screen shows; here
    // its title is empty.
    navigationItem()->setBackBarButtonItem(new ui::BarButtonItem(QString()));
}

void OrganizingTableViewController::setDefaultBackButton()
{
    platform::console(QStringLiteral("setting back button label default"));
    // Null restores the default back button.
    navigationItem()->setBackBarButtonItem(nullptr);
}
