#pragma once

#include "Platform/Contacts/Contact.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewDataSource.h"
#include "Platform/UI/TableViewDelegate.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QSet>

namespace contacts {

class ContactPickerDelegate;

// A modal screen listing every contact of the address book, by name, with a search field and multiple
// selection. Done hands the picked contacts to the delegate and closes the picker; Cancel only closes it.
// Like the system's picker it needs no access to the contacts: the person sees and picks them here.
class ContactPickerViewController : public ui::ViewController,
                                    private ui::TableViewDataSource,
                                    private ui::TableViewDelegate {
    Q_OBJECT
public:
    explicit ContactPickerViewController(QObject* parent = nullptr);
    ~ContactPickerViewController() override;

    // Not owned.
    ContactPickerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ContactPickerDelegate* delegate) { m_delegate = delegate; }

    ui::Button* cancelButton() const { return m_cancelButton; }
    ui::Button* doneButton() const { return m_doneButton; }
    ui::TextField* searchField() const { return m_searchField; }
    ui::TableView* tableView() const { return m_tableView; }

    // The contacts the list shows for what the search field holds.
    QList<Contact> listedContacts() const;
    QList<Contact> pickedContacts() const;

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfRows(int section) override;
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override;
    void didSelectRow(const ui::IndexPath& indexPath) override;
    void didDeselectRow(const ui::IndexPath& indexPath) override;

    void search();
    void cancel();
    void done();

    ContactPickerDelegate* m_delegate = nullptr;
    // Every contact, sorted by name; the list and the picks are places in it.
    QList<Contact> m_contacts;
    // The folded name words of m_contacts, at the same positions.
    QList<QStringList> m_nameWords;
    QList<int> m_listed;
    QSet<int> m_picked;

    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Button> m_cancelButton;
    QPointer<ui::Button> m_doneButton;
    QPointer<ui::TextField> m_searchField;
    QPointer<ui::TableView> m_tableView;
};

}  // namespace contacts
