/*
 * Walks every composer page and each form the pages present, filling in sample data and saving a
 * screenshot of each screen for a person to look at. It also checks one pixel where the page dots
 * sit and that the summary's send button is enabled. Its SetUp authorizes the contact store and
 * writes two contact cards before the base SetUp opens the composer, so the contact picker has
 * people to show.
 */
#include "ComposerFixture.h"

#include "Cells/MeetingComposerSummarySendCell.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/UI/Button.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/ContactCards.h"
#include "ViewControllers/Composer/AddAttendeeByNumberTableViewController.h"
#include "ViewControllers/Composer/AttendeesTableViewController.h"
#include "ViewControllers/Composer/DatePickerViewController.h"
#include "ViewControllers/Composer/MeetingComposerInformationTableViewController.h"
#include "ViewControllers/Composer/MeetingComposerSummaryTableViewController.h"
#include "ViewControllers/Composer/TalkingPointComposerViewController.h"
#include "ViewControllers/Composer/TalkingPointsTableViewController.h"

#include <QCoreApplication>
#include <QImage>

namespace {

class ComposerScreenshotTest : public ComposerFixture {
protected:
    void SetUp() override
    {
        // Runs before ComposerFixture::SetUp so that contacts are already authorized and written
        // when the composer and its pages are created.
        contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
        ContactCards::write("people.vcf", ContactCards::card("Hanna", "Host", {"+1 555 0100"}, "host")
                                              + ContactCards::card("Lena", "Lindqvist", {"555 0111"}, "lena"));
        ComposerFixture::SetUp();
    }

    // The window as it shows, saved for a person to look at; the pages fill it under the bar.
    QImage shoot(const QString& name)
    {
        // Bars and rows lay out on the next turn of the event loop.
        QCoreApplication::processEvents();
        // The harness saves the image under the name "composer-<name>.png"; a null image fails the
        // EXPECT but still returns.
        const QImage shot = harness.screenshot(QStringLiteral("composer-") + name + QStringLiteral(".png"));
        EXPECT_FALSE(shot.isNull());
        return shot;
    }
    // Converts logical points to device pixels. For example, at a device pixel ratio of 2, the
    // point (2, 660) reads the pixel at (4, 1320).
    static QColor at(const QImage& shot, double x, double y)
    {
        const double scale = shot.devicePixelRatio();
        return shot.pixelColor(QPointF(x * scale, y * scale).toPoint());
    }
};

TEST_F(ComposerScreenshotTest, EveryPageAndFormLooksRight)
{
    auto* information = visiblePage<MeetingComposerInformationTableViewController>();
    information->titleField()->setText(QStringLiteral("Quarterly planning"));
    information->durationField()->setText(QStringLiteral("45"));
    const QImage first = shoot("information");
    // The page dots over the white pages, where the tab bar was.
    EXPECT_EQ(at(first, 2, 660), QColor(Qt::white));

    // Opens the date picker form, which presentedForm then finds over the information page.
    information->dateButton()->sendActions();
    shoot("date-picker");
    presentedForm<DatePickerViewController>()->datePicker()->setDate(
        QDateTime::currentDateTime().addDays(2));
    // Performing the datePicked segue closes the picker before the next page is shown.
    presentedForm<DatePickerViewController>()->performSegue(segue::datePicked, nullptr);

    showPage(1);
    // Replaces the talking points directly. Moving to page 2 and back then rebuilds page 1 from
    // the meeting, since each visit builds a fresh page.
    composer->meeting()->talkingPoints() = {
        std::make_shared<TalkingPoint>("Agree on the roadmap for the next quarter, with owners for every item"),
        std::make_shared<TalkingPoint>("Budget")};
    showPage(2);
    showPage(1);
    shoot("talking-points");
    // Row 2 of section 0 opens the talking-point editor; the shot after it is taken while the
    // editor is presented.
    visiblePage<TalkingPointsTableViewController>()->tableView()->tapRow({0, 2});
    shoot("talking-point-editor");
    presentedForm<TalkingPointComposerViewController>()->performSegue(segue::cancelComposeTalkingPoint, nullptr);

    // Two numbers are appended straight to the attendees, so the attendees page built next lists
    // them.
    composer->meeting()->attendees() << "5550111" << "5550999";
    showPage(2);
    shoot("attendees");
    visiblePage<AttendeesTableViewController>()
        ->tableView()
        ->cellForRow({0, 0})
        ->findChild<ui::Button*>(QStringLiteral("addByNumberButton"))
        ->sendActions();
    shoot("add-by-number");
    presentedForm<AddAttendeeByNumberTableViewController>()->performSegue(segue::cancelAddAttendee, nullptr);
    visiblePage<AttendeesTableViewController>()->tableView()->tapRow({0, 2});
    shoot("contact-picker");
    // Dismissed without animation, so the next showPage finds no form still presented.
    visiblePage<AttendeesTableViewController>()->dismissViewController(false);

    composer->meeting()->setLocation(QStringLiteral("Room 2"));
    showPage(3);
    shoot("summary");
    // Row 5 of section 0 must be the send cell; any other cell casts to null and fails the ASSERT.
    auto* send = qobject_cast<MeetingComposerSummarySendCell*>(
        visiblePage<MeetingComposerSummaryTableViewController>()->tableView()->cellForRow({0, 5}));
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(send->sendButton()->isEnabled());
}

}  // namespace
