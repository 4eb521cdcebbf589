/*
 * Holds every string key the storyboard code matches on, grouped by use: scene names for addScene
 * and instantiateViewController, segue identifiers compared in shouldPerformSegue and prepare,
 * unwind action names, and cell reuse identifiers. Matching is exact, so each key should be
 * written once here and then used through these constants. The same word can appear in several
 * namespaces with different values, as cancelMeeting does in segue, unwindAction and cell. Being
 * inline variables, each constant is one object shared by all translation units.
 */
#pragma once

#include <QByteArray>
#include <QString>

// The names by which the code reaches the storyboard: scenes, segues, unwind actions and cell prototypes.

namespace scene {
// Set as the initial scene, with the log-in screen as its first screen.
inline const QString rootNavigationController = QStringLiteral("RootNavigationController");
inline const QString loginViewController = QStringLiteral("LoginViewController");
// Destination of the Login push.
inline const QString mainTabBarController = QStringLiteral("MainTabBarController");
// The tab bar's three navigation controllers, in tab order: dashboard, upcoming, organizing.
inline const QString dashboardNavigationController = QStringLiteral("DashboardNavigationController");
inline const QString upcomingNavigationController = QStringLiteral("UpcomingNavigationController");
inline const QString organizingNavigationController = QStringLiteral("OrganizingNavigationController");
inline const QString dashboardTableViewController = QStringLiteral("DashboardTableViewController");
// Both meeting tabs show an OrganizingTableViewController; each tab has its own scene.
inline const QString upcomingTableViewController = QStringLiteral("UpcomingTableViewController");
inline const QString organizingTableViewController = QStringLiteral("OrganizingTableViewController");
// Both meeting tabs push this scene for their create and edit segues.
inline const QString composeMeetingViewController = QStringLiteral("ComposeMeetingViewController");
inline const QString meetingSummaryTableViewController = QStringLiteral("MeetingSummaryTableViewController");
inline const QString responseTableViewController = QStringLiteral("ResponseTableViewController");
// Registered with no segues; its two rows are laid out in code.
inline const QString talkingPointSummaryTableViewController = QStringLiteral("TalkingPointSummaryTableViewController");
inline const QString composeMeetingPageViewController = QStringLiteral("ComposeMeetingPageViewController");
inline const QString meetingComposerInformationTableViewController =
    QStringLiteral("MeetingComposerInformationTableViewController");
inline const QString talkingPointsTableViewController = QStringLiteral("TalkingPointsTableViewController");
inline const QString attendeesTableViewController = QStringLiteral("AttendeesTableViewController");
inline const QString meetingComposerSummaryTableViewController =
    QStringLiteral("MeetingComposerSummaryTableViewController");
inline const QString datePickerViewController = QStringLiteral("DatePickerViewController");
inline const QString talkingPointComposerViewController = QStringLiteral("TalkingPointComposerViewController");
inline const QString addAttendeeByNumberTableViewController = QStringLiteral("AddAttendeeByNumberTableViewController");
// The composer's forms are presented each in a navigation controller of its own.
inline const QString datePickerNavigationController = QStringLiteral("DatePickerNavigationController");
// Destination of the modal composeTalkingPoint segue, built by formNavigationScene around the
// talking point composer scene.
inline const QString talkingPointComposerNavigationController =
    QStringLiteral("TalkingPointComposerNavigationController");
inline const QString addAttendeeByNumberNavigationController =
    QStringLiteral("AddAttendeeByNumberNavigationController");
}  // namespace scene

namespace segue {
// The identifiers follow no single style: some carry a Segue prefix, and ShowTalkingPointSummary
// has no spaces. Only exact equality counts, as in
// AddAttendeeByNumberTableViewController::shouldPerformSegue.
inline const QString login = QStringLiteral("Login");
inline const QString createMeeting = QStringLiteral("Segue Create Meeting");
inline const QString editMeeting = QStringLiteral("Segue Edit Meeting");
inline const QString createMeetingFromDashboard = QStringLiteral("Segue Create Meeting From Dashboard");
inline const QString showMeetingSummaryFromDashboard = QStringLiteral("Segue Show Meeting Summary From Dashboard");
inline const QString editMeetingFromSummary = QStringLiteral("Segue Edit Meeting From Summary");
inline const QString showTalkingPointSummary = QStringLiteral("ShowTalkingPointSummary");
inline const QString cancelMeeting = QStringLiteral("Cancel Meeting");
inline const QString pickDate = QStringLiteral("Pick Date");
inline const QString datePicked = QStringLiteral("Date Picked");
inline const QString cancelDatePick = QStringLiteral("Cancel Date Pick");
// The Unwind From segues are declared with an empty destination and one of the unwind actions
// below, as the response and talking point editor scenes show.
inline const QString unwindFromSavedMeeting = QStringLiteral("Unwind From Saved Meeting");
inline const QString unwindFromNewlyCreatedMeeting = QStringLiteral("Unwind From Newly Created Meeting");
inline const QString unwindFromMeetingResponse = QStringLiteral("Unwind From Meeting Response");
inline const QString unwindFromNewlyCreatedTalkingPoint = QStringLiteral("Unwind From Newly Created Talking Point");
// Presented modally from the talking points page, not pushed.
inline const QString composeTalkingPoint = QStringLiteral("Compose Talking Point");
inline const QString cancelComposeTalkingPoint = QStringLiteral("Cancel Compose Talking Point");
inline const QString addAttendeeByNumber = QStringLiteral("Add Attendee By Number");
// Only this segue makes the add-attendee form write to the user database and the attendee list.
inline const QString unwindFromAddingAttendeeByNumber = QStringLiteral("Unwind From Adding Attendee By Number");
inline const QString cancelAddAttendee = QStringLiteral("Cancel Add Attendee");
}  // namespace segue

// The unwind actions, as the screens declare them: Q_INVOKABLE members taking the segue.
namespace unwindAction {
// Kept as QByteArray because they are member names, which Qt's meta-object system holds as bytes;
// each must equal the declaring member's name exactly.
inline const QByteArray newMeetingComposed = QByteArrayLiteral("newMeetingComposed");
inline const QByteArray saveMeeting = QByteArrayLiteral("saveMeeting");
inline const QByteArray cancelMeeting = QByteArrayLiteral("cancelMeeting");
// Action of the response screen's submit unwind.
inline const QByteArray responseSent = QByteArrayLiteral("responseSent");
inline const QByteArray datePicked = QByteArrayLiteral("datePicked");
inline const QByteArray datePickCancelled = QByteArrayLiteral("datePickCancelled");
// Actions of the talking point editor's save and cancel unwinds.
inline const QByteArray newTalkingPointComposed = QByteArrayLiteral("newTalkingPointComposed");
inline const QByteArray cancelComposeTalkingPoint = QByteArrayLiteral("cancelComposeTalkingPoint");
inline const QByteArray newAttendeeAdded = QByteArrayLiteral("newAttendeeAdded");
inline const QByteArray cancelAddAttendee = QByteArrayLiteral("cancelAddAttendee");
}  // namespace unwindAction

namespace cell {
// Reuse identifiers passed to registerPrototype. One cell class can be registered under more than
// one: responseTitle and responseDate reuse the composer summary title and date cells.
inline const QString dashboardStatistics = QStringLiteral("DashboardStatisticsCell");
inline const QString nextMeetingTitle = QStringLiteral("NextMeetingTitleCell");
inline const QString nextMeeting = QStringLiteral("NextMeetingCell");
inline const QString meetingSectionNullState = QStringLiteral("MeetingSectionNullStateCell");
inline const QString meeting = QStringLiteral("MeetingCell");
inline const QString meetingDraft = QStringLiteral("MeetingDraftCell");
inline const QString tovraTableViewHeader = QStringLiteral("TovraTableViewHeaderCell");
inline const QString meetingComposerSummaryTitle = QStringLiteral("MeetingComposerSummaryTitleCell");
inline const QString meetingComposerSummaryDate = QStringLiteral("MeetingComposerSummaryDateCell");
inline const QString meetingComposerSummaryAttendees = QStringLiteral("MeetingComposerSummaryAttendeesCell");
inline const QString meetingComposerSummaryTalkingPointsTitle =
    QStringLiteral("MeetingComposerSummaryTalkingPointsTitleCell");
inline const QString meetingComposerSummaryTalkingPoint = QStringLiteral("MeetingComposerSummaryTalkingPointCell");
inline const QString meetingComposerSummaryTalkingPointError =
    QStringLiteral("MeetingComposerSummaryTalkingPointErrorCell");
inline const QString meetingComposerSummarySend = QStringLiteral("MeetingComposerSummarySendCell");
inline const QString talkingPointWithProfiles = QStringLiteral("TalkingPointWithProfilesCell");
// A cell identifier, distinct from the segue and the unwind action of the same name.
inline const QString cancelMeeting = QStringLiteral("CancelMeetingCell");
inline const QString responseTitle = QStringLiteral("ResponseTitleCell");
inline const QString responseDate = QStringLiteral("ResponseDateCell");
inline const QString responseTalkingPointsTitle = QStringLiteral("ResponseTalkingPointsTitleCell");
inline const QString responseTalkingPoint = QStringLiteral("ResponseTalkingPointCell");
inline const QString responseSubmit = QStringLiteral("ResponseSubmitCell");
// Title row of the talking points page, built by SummaryRowPrototypes.
inline const QString talkingPointsTitle = QStringLiteral("TalkingPointsTitleCell");
inline const QString talkingPoint = QStringLiteral("TalkingPointCell");
// The add row that opens the talking point composer.
inline const QString newTalkingPoint = QStringLiteral("NewTalkingPointCell");
inline const QString attendeeTitle = QStringLiteral("AttendeeTitleCell");
inline const QString attendee = QStringLiteral("AttendeeCell");
inline const QString newAttendeeFromContacts = QStringLiteral("NewAttendeeFromContactsCell");
}  // namespace cell
