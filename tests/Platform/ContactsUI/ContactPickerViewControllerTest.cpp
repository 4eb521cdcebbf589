/*
 * Drives a ContactPickerViewController presented over a root controller in a visible window, the
 * way a user would: typing in its search field, clicking rows and pressing Done or Cancel. SetUp
 * writes 300 generated cards, three named ones and a malformed one, turns animations off so list
 * changes apply at once, and hands the picker a RecordingDelegate that keeps every list of
 * contacts reported on Done. The helpers read back the listed contacts and lay out the table
 * before fetching a cell, so checks see the current list.
 */
#include "Platform/ContactsUI/ContactPickerViewController.h"

#include "Platform/ContactsUI/ContactPickerDelegate.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/InputBlocker.h"
#include "Platform/UI/Window.h"
#include "Support/ContactCards.h"
#include "Support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

using contacts::Contact;
using contacts::ContactPickerViewController;

namespace {

struct RecordingDelegate : contacts::ContactPickerDelegate {
    QList<QList<Contact>> picks;
    void contactPickerDidSelectContacts(ContactPickerViewController*, const QList<Contact>& contacts) override
    {
        picks.append(contacts);
    }
};

class ContactPickerViewControllerTest : public ::testing::Test {
protected:
    TemporaryDataFolder folder;
    RecordingDelegate delegate;
    ui::Window window;
    ui::ViewController* presenter = new ui::ViewController;
    // QPointer becomes null if the picker is deleted, so the fixture never holds a dangling
    // pointer after it closes.
    QPointer<ContactPickerViewController> picker;

    void SetUp() override
    {
        ui::Animations::setEnabled(false);
        ContactCards::write("people.vcf", ContactCards::generated(300) + ContactCards::card("Chlo\u00e9", "Dupont", {"1"}, "chloe")
                                              + ContactCards::card("Chris", "Dupont", {"2"}, "chris")
                                              + ContactCards::card("Anna", "Aalto", {"3"}, "anna")
                                              + "BEGIN:VCARD\nN:Broken;Card;;;\nno colon\nEND:VCARD\n");
        window.setRootViewController(presenter);
        window.makeKeyAndVisible();
        picker = new ContactPickerViewController;
        picker->setDelegate(&delegate);
        presenter->presentViewController(picker, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void type(const QString& text)
    {
        QLineEdit* edit = picker->searchField()->lineEdit();
        // Selecting everything first makes the typed text replace the previous search; for empty
        // text, Backspace deletes the selection.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

    QStringList listedIdentifiers() const
    {
        QStringList identifiers;
        for (const Contact& contact : picker->listedContacts())
            identifiers.append(contact.identifier);
        return identifiers;
    }

    ui::TableViewCell* cell(int row) const
    {
        // Laying out first makes the cells reflect the latest list; cellForRow gives nullptr for a
        // row that has no cell.
        picker->tableView()->layoutIfNeeded();
        return picker->tableView()->cellForRow(ui::IndexPath(row, 0));
    }

    void tap(int row)
    {
        ui::TableViewCell* shown = cell(row);
        ASSERT_NE(shown, nullptr);
        ui::TableView* table = picker->tableView();
        // Clicks the middle of the cell, mapped into the table's coordinates where the click is
        // delivered.
        QTest::mouseClick(table, Qt::LeftButton, {}, shown->mapTo(table, shown->rect().center()));
    }
};

}  // namespace

TEST_F(ContactPickerViewControllerTest, ListsEveryReadableContactByFamilyNameAndSearches)
{
    // 303 = 300 generated + 3 named cards; the malformed card is not listed.
    EXPECT_EQ(picker->tableView()->numberOfRows(0), 303);
    // Ordered by family name: Aalto comes before Dupont, and Chloé before Chris within Dupont.
    EXPECT_EQ(listedIdentifiers().mid(0, 3), (QStringList{"anna", "chloe", "chris"}));
    EXPECT_EQ(cell(0)->textLabel()->text(), "Anna Aalto");

    const struct {
        QString typed;
        QStringList identifiers;
    } cases[] = {
        {"dup", {"chloe", "chris"}},
        {"CHLOE", {"chloe"}},
        {"Given299", {"generated-299"}},
        {"nobody", {}},
    };
    for (const auto& c : cases) {
        type(c.typed);
        EXPECT_EQ(listedIdentifiers(), c.identifiers) << c.typed.toStdString();
        EXPECT_EQ(picker->tableView()->numberOfRows(0), c.identifiers.size());
    }
    type("");
    EXPECT_EQ(picker->tableView()->numberOfRows(0), 303);
}

TEST_F(ContactPickerViewControllerTest, DoneHandsOverThePicksOfEverySearchAndCloses)
{
    type("dup");
    tap(1);  // Chris
    tap(0);  // Chloé
    // A second tap on a picked row unpicks it.
    tap(0);  // and not Chloé after all
    type("anna");
    tap(0);
    type("du");
    // After "du" Chloé is row 0 and unpicked, while Chris in row 1 keeps the pick made under an
    // earlier search.
    EXPECT_FALSE(cell(0)->isSelected());
    EXPECT_TRUE(cell(1)->isSelected()) << "a pick shows again after another search";

    QTest::mouseClick(picker->doneButton(), Qt::LeftButton);
    ASSERT_EQ(delegate.picks.size(), 1);
    QStringList picked;
    for (const Contact& contact : delegate.picks[0])
        picked.append(contact.identifier);
    // Anna comes before Chris although Chris was picked first, so the picks are reported in list
    // order, not tap order.
    EXPECT_EQ(picked, (QStringList{"anna", "chris"}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return presenter->presentedViewController() == nullptr; }, 5000));
}

TEST_F(ContactPickerViewControllerTest, CancelClosesWithoutTellingTheDelegate)
{
    tap(0);
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return presenter->presentedViewController() == nullptr; }, 5000));
    EXPECT_TRUE(delegate.picks.isEmpty());
}

TEST_F(ContactPickerViewControllerTest, ASearchTypedFastWhileTheRowsSlideKeepsEveryLetter)
{
    // Each letter changes the number of rows, and the rows slide while the next letters come.
    ui::Animations::setEnabled(true);
    QLineEdit* edit = picker->searchField()->lineEdit();
    picker->searchField()->becomeFirstResponder();
    // Types one letter every 30 milliseconds, fast enough to arrive during the slides.
    QTest::keyClicks(edit, "chloe", Qt::NoModifier, 30);
    EXPECT_EQ(edit->text(), "chloe");
    // The list is checked only once InputBlocker stops holding, after the last change has been
    // applied.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !ui::InputBlocker::isHolding(); }, 5000));
    EXPECT_EQ(listedIdentifiers(), QStringList{"chloe"});
    EXPECT_EQ(picker->tableView()->numberOfRows(0), 1);
    EXPECT_EQ(cell(0)->textLabel()->text(), "Chlo\u00e9 Dupont");
    ui::Animations::setEnabled(false);
}
