/*
 * Tests the composer's attendees page over an authorized address book of five written contact
 * cards. In the page's table, section 0 row 0 is the title with the add-by-number button, section
 * 1 has one row per attendee, and section 2 row 0 opens the contact picker. pick drives the picker
 * and fillForm the add-by-number form, after which tests compare the meeting's attendee list, the
 * row labels and the user database. A new meeting lists only the host, and each test adds from
 * there.
 */
#include "ComposerFixture.h"

#include "Cells/AttendeeTableViewCell.h"
#include "Database/UserDatabase.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/ContactsUI/ContactPickerViewController.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/ContactCards.h"
#include "Support/DoubleClick.h"
#include "Support/LetTransitionsRun.h"
#include "ViewControllers/Composer/AddAttendeeByNumberTableViewController.h"
#include "ViewControllers/Composer/AttendeesTableViewController.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

class AttendeesTest : public ComposerFixture {
protected:
    void SetUp() override
    {
        // Both are set before the base SetUp builds the composer, so the page starts with an
        // authorized store holding these cards.
        contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
        // Mia Mobile's (555) 0177 and Mia Work's first number 555-0177 both reduce to 5550177,
        // which the duplicate test needs; Nora has no number at all.
        ContactCards::write("people.vcf",
                            ContactCards::card("Hanna", "Host", {"+1 555 0100"}, "host")
                                + ContactCards::card("Nora", "Nonumber", {}, "nonumber")
                                + ContactCards::card("Mia", "Mobile", {"(555) 0177"}, "mia")
                                + ContactCards::card("Mia", "Work", {"555-0177", "555 0188"}, "miawork")
                                + ContactCards::card("Hy", "Phen", {"555-0199"}, "hyphen"));
        ComposerFixture::SetUp();
        // Page 2 is the attendees page that page() casts to.
        showPage(2);
    }

    AttendeesTableViewController* page() const { return visiblePage<AttendeesTableViewController>(); }
    AttendeeTableViewCell* row(int index) const
    {
        // Lays the table out first, since cellForRow needs the row's cell to exist; attendees live
        // in section 1.
        page()->tableView()->layoutIfNeeded();
        return qobject_cast<AttendeeTableViewCell*>(page()->tableView()->cellForRow({index, 1}));
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (int index = 0; index < page()->tableView()->numberOfRows(1); ++index)
            names << (row(index) ? row(index)->attendeeLabel()->text() : QStringLiteral("<no cell>"));
        return names;
    }
    // Picks the contacts of those identifiers in the picker opened from the last row, then taps done.
    void pick(const QStringList& identifiers)
    {
        // Section 2 row 0 presents the contact picker over the page.
        page()->tableView()->tapRow({0, 2});
        auto* picker = qobject_cast<contacts::ContactPickerViewController*>(page()->presentedViewController());
        ASSERT_NE(picker, nullptr);
        const QList<contacts::Contact> listed = picker->listedContacts();
        for (int index = 0; index < listed.size(); ++index) {
            // Contacts are tapped by their index in the picker's own list, which is section 0 of
            // its table.
            if (identifiers.contains(listed[index].identifier))
                picker->tableView()->tapRow({index, 0});
        }
        picker->doneButton()->sendActions();
        // Done must have dismissed the picker again.
        EXPECT_EQ(page()->presentedViewController(), nullptr);
    }
    // Opens the add-by-number form from the title row and fills it in; none when it does not open.
    AddAttendeeByNumberTableViewController* fillForm(const QString& name, const QString& number)
    {
        page()->tableView()->layoutIfNeeded();
        auto* title = page()->tableView()->cellForRow({0, 0});
        EXPECT_NE(title, nullptr);
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value.
        if (!title)
            return nullptr;
        title->findChild<ui::Button*>(QStringLiteral("addByNumberButton"))->sendActions();
        auto* form = presentedForm<AddAttendeeByNumberTableViewController>();
        EXPECT_NE(form, nullptr);
        if (form) {
            form->nameField()->setText(name);
            form->numberField()->setText(number);
        }
        return form;
    }
    // The same, confirmed.
    void addByNumber(const QString& name, const QString& number)
    {
        AddAttendeeByNumberTableViewController* form = fillForm(name, number);
        ASSERT_NE(form, nullptr);
        // The right bar button is the form's add button; the form must be gone afterwards.
        form->navigationItem()->rightBarButtonItem()->trigger();
        EXPECT_EQ(presentedForm<AddAttendeeByNumberTableViewController>(), nullptr);
    }
};

TEST_F(AttendeesTest, ANewMeetingListsTheHostByNameWithoutARemoveButton)
{
    // The host's row shows the name from the host contact card and has no remove button.
    EXPECT_EQ(composer->meeting()->attendees(), QStringList{host});
    EXPECT_EQ(page()->tableView()->cellForRow({0, 0})->reuseIdentifier(), cell::attendeeTitle);
    EXPECT_EQ(page()->tableView()->cellForRow({0, 2})->reuseIdentifier(), cell::newAttendeeFromContacts);
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->attendeeLabel()->text(), "Hanna Host");
    EXPECT_TRUE(row(0)->removeAttendeeButton()->isHidden());
}

TEST_F(AttendeesTest, PickedContactsAddEachUserNameOnceAndSkipThoseWithoutNumbers)
{
    // Nora adds nothing, and Mia Work adds only its first number, which equals Mia Mobile's
    // 5550177, so there is one new attendee whose row shows Mia Mobile.
    pick({"nonumber", "mia", "miawork"});
    EXPECT_EQ(composer->meeting()->attendees(), (QStringList{host, "5550177"}));
    EXPECT_EQ(rowNames(), (QStringList{"Hanna Host", "Mia Mobile"}));
    // Unlike the host's row, an added attendee's row can be removed.
    EXPECT_FALSE(row(1)->removeAttendeeButton()->isHidden());

    // The host's contact, and someone already listed, add nothing.
    pick({"host", "mia"});
    EXPECT_EQ(composer->meeting()->attendees(), (QStringList{host, "5550177"}));
}

TEST_F(AttendeesTest, TheFormAddsTheNumberExactlyAsTyped)
{
    // Each case adds one attendee; shownName is what that row's label must read.
    const struct {
        QString name;
        QString number;
        QString shownName;
    } cases[] = {
        // A contact carries the number, but a contact's user name holds the digits alone: the two never match.
        {"Hyacinth Phen", "555-0199", "Hyacinth Phen"},
        {"Plato", "5550301", ""},
        {"", "", ""},
        {"Ada Lovelace", "5550302", "Ada Lovelace"},
        {"Someone Else", "5550302", "Ada Lovelace"},
    };
    QStringList expected{host};
    QStringList names{"Hanna Host"};
    // Every number is added as typed, including an empty one and 5550302 a second time; Plato's
    // row label stays empty, and the second name for 5550302 does not replace Ada Lovelace.
    for (const auto& c : cases) {
        addByNumber(c.name, c.number);
        expected << c.number;
        names << c.shownName;
    }
    EXPECT_EQ(composer->meeting()->attendees(), expected);
    EXPECT_EQ(rowNames(), names);
    // Adding by number also stored a user: the one-word name Plato became the first name, with no
    // last name.
    const std::shared_ptr<User> plato = UserDatabase::getUser("5550301");
    ASSERT_NE(plato, nullptr);
    EXPECT_EQ(plato->firstName(), "Plato");
    EXPECT_EQ(plato->lastName(), std::nullopt);
}

TEST_F(AttendeesTest, CancellingTheFormAddsNobody)
{
    page()->tableView()->layoutIfNeeded();
    // The left bar button cancels; afterwards there is neither a new attendee nor a user for the
    // typed number.
    page()->tableView()->cellForRow({0, 0})->findChild<ui::Button*>(QStringLiteral("addByNumberButton"))->sendActions();
    auto* form = presentedForm<AddAttendeeByNumberTableViewController>();
    ASSERT_NE(form, nullptr);
    form->numberField()->setText(QStringLiteral("5550400"));
    form->navigationItem()->leftBarButtonItem()->trigger();
    EXPECT_EQ(presentedForm<AddAttendeeByNumberTableViewController>(), nullptr);
    EXPECT_EQ(composer->meeting()->attendees(), QStringList{host});
    EXPECT_FALSE(UserDatabase::containsUser("5550400"));
}

TEST_F(AttendeesTest, EscapeClosesTheFormAndThePickerAsTheirCancelButtonsDo)
{
    // The window is activated because the keys below go to whichever widget has focus.
    activateWindow();
    const auto openForm = [this] {
        page()->tableView()->cellForRow({0, 0})->findChild<ui::Button*>(QStringLiteral("addByNumberButton"))
            ->sendActions();
        auto* form = presentedForm<AddAttendeeByNumberTableViewController>();
        if (form) {
            form->numberField()->becomeFirstResponder();
            // A number is typed first, so Escape has input to discard.
            QTest::keyClicks(form->numberField()->lineEdit(), "5550400");
        }
        return form != nullptr;
    };
    const auto openPicker = [this] {
        page()->tableView()->tapRow({0, 2});
        auto* picker = qobject_cast<contacts::ContactPickerViewController*>(page()->presentedViewController());
        if (picker)
            picker->tableView()->tapRow({0, 0});
        return picker != nullptr;
    };
    for (const auto& open : {std::function<bool()>(openForm), std::function<bool()>(openPicker)}) {
        ASSERT_TRUE(open());
        QWidget* focused = QApplication::focusWidget();
        // Escape goes where a person's key press would: to the focused widget, or to the window
        // when nothing has focus.
        QTest::keyClick(focused ? focused : page()->view()->window(), Qt::Key_Escape);
        EXPECT_EQ(page()->presentedViewController(), nullptr);
    }
    EXPECT_EQ(composer->meeting()->attendees(), QStringList{host});
    // Neither the typed number nor the selected contact was added.
    EXPECT_FALSE(UserDatabase::containsUser("5550400"));
}

TEST_F(AttendeesTest, ReturnInTheFormAddsTheNumberAsItsAddButtonDoes)
{
    activateWindow();
    page()->tableView()->layoutIfNeeded();
    page()->tableView()->cellForRow({0, 0})->findChild<ui::Button*>(QStringLiteral("addByNumberButton"))->sendActions();
    auto* form = presentedForm<AddAttendeeByNumberTableViewController>();
    ASSERT_NE(form, nullptr);
    form->nameField()->becomeFirstResponder();
    QTest::keyClicks(form->nameField()->lineEdit(), "Dee Ray");
    // Tab moves focus from the name field to the number field.
    QTest::keyClick(form->nameField()->lineEdit(), Qt::Key_Tab);
    QTest::keyClicks(form->numberField()->lineEdit(), "5550400");
    // Return in the number field adds as the add button does, creating the user too.
    QTest::keyClick(form->numberField()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(presentedForm<AddAttendeeByNumberTableViewController>(), nullptr);
    EXPECT_EQ(composer->meeting()->attendees(), (QStringList{host, "5550400"}));
    EXPECT_TRUE(UserDatabase::containsUser("5550400"));
}

TEST_F(AttendeesTest, ReturnOrSpaceOnTheFocusedCancelCancelsAndTheFormOpensOnTheName)
{
    activateWindow();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        // Each key gets its own round, so the form must close each time before it is opened again.
        AddAttendeeByNumberTableViewController* form = fillForm("", "5550400");
        ASSERT_NE(form, nullptr);
        // The name field may take focus only after the form has opened, hence waiting up to 2
        // seconds.
        EXPECT_TRUE(QTest::qWaitFor([form] { return form->nameField()->isFirstResponder(); }, 2000));
        ui::Button* cancel = form->navigationController()->navigationBar()->leftButton();
        // Tab focus reason gives the button focus as if tabbed to, so Return and Space then press
        // it.
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, key);
        EXPECT_EQ(presentedForm<AddAttendeeByNumberTableViewController>(), nullptr);
    }
    EXPECT_EQ(composer->meeting()->attendees(), QStringList{host});
    EXPECT_FALSE(UserDatabase::containsUser("5550400"));
}

TEST_F(AttendeesTest, RemovingAnAttendeeMovesTheRowsBelowUp)
{
    // The list is changed in place without the page knowing; leaving page 2 and coming back
    // reloads its rows.
    composer->meeting()->attendees() << "5550188" << "19990000" << "5550199";
    showPage(1);
    showPage(2);
    // 5550188 is Mia Work's second number and 5550199 Hy Phen's, while 19990000 matches no card.
    EXPECT_EQ(rowNames(), (QStringList{"Hanna Host", "Mia Work", "", "Hy Phen"}));
    // Nobody knows this one: an empty label, and it can still be removed.
    EXPECT_FALSE(row(2)->removeAttendeeButton()->isHidden());

    // After removing row 1 the rest move up: the cell at row 1 now holds 19990000 and every cell's
    // row index follows its new position, so a later remove hits the right attendee.
    row(1)->removeAttendeeButton()->sendActions();
    EXPECT_EQ(composer->meeting()->attendees(), (QStringList{host, "19990000", "5550199"}));
    EXPECT_EQ(row(1)->attendeeUsername(), "19990000");
    EXPECT_EQ(row(1)->row(), 1);
    EXPECT_EQ(row(2)->row(), 2);
}

}  // namespace

namespace {

TEST_F(AttendeesTest, ADoubleClickOnTheFormsAddAddsOnceAndKeepsTheComposer)
{
    AddAttendeeByNumberTableViewController* form = fillForm("Sofia Alvarez", "5550123");
    ASSERT_NE(form, nullptr);
    // Animations are turned on only now, so the second click lands while the form's dismissal is
    // still running.
    ui::Animations::setEnabled(true);

    // The second click must neither add the number again nor take the composer off the stack.
    doubleClick(form->navigationController()->navigationBar()->rightButton());
    // Lets the animated transitions run so the checks below see their end state.
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(presentedForm<AddAttendeeByNumberTableViewController>(), nullptr);
    // The composer is still on top, so the second click did not go back past it.
    EXPECT_EQ(top(), composer);
    EXPECT_EQ(composer->meeting()->attendees(), (QStringList{host, "5550123"}));
}

}  // namespace
