/*
 * The picker takes a snapshot of the address book folder and sorts it once by family, given and
 * middle name. It keeps each contact's name words at the same position. The table shows m_listed,
 * the positions in m_contacts that the current search lets through. Picks live in m_picked as
 * positions too, so they outlast any narrowing of the search. The table's select and deselect
 * callbacks add and remove positions there. loadView must run before search, because search reads
 * the field and reloads the table.
 */
#include "Platform/ContactsUI/ContactPickerViewController.h"

#include "Platform/Contacts/AddressBookFolder.h"
#include "Platform/Contacts/ContactNameMatcher.h"
#include "Platform/ContactsUI/ContactPickerDelegate.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"

#include <QShortcut>

#include <algorithm>
#include <numeric>

namespace contacts {

namespace {

const QString cellIdentifier = QStringLiteral("ContactCell");
constexpr double barHeight = 44;
constexpr double searchHeight = 36;
constexpr double margin = 8;

QString displayName(const Contact& contact)
{
    // simplified closes the gap an empty middle name leaves: "Ann", "" and "Lee" give "Ann  Lee",
    // which becomes "Ann Lee". Three empty names give an empty string, so the fallbacks below are
    // tried in turn.
    const QString name = (contact.givenName + " " + contact.middleName + " " + contact.familyName).simplified();
    if (!name.isEmpty())
        return name;
    if (!contact.nickname.isEmpty())
        return contact.nickname;
    if (!contact.phoneNumbers.isEmpty())
        return contact.phoneNumbers.first().stringValue;
    return QStringLiteral("No Name");
}

// Family name first, as address books sort.
QString sortKey(const Contact& contact)
{
    // Case folding makes "lee" and "Lee" give the same key; contacts with equal keys keep the
    // folder's order through the stable sort.
    return (contact.familyName + " " + contact.givenName + " " + contact.middleName).simplified().toCaseFolded();
}

}  // namespace

ContactPickerViewController::ContactPickerViewController(QObject* parent)
    : ui::ViewController(parent)
{
    const AddressBookFolder::Snapshot book = AddressBookFolder::snapshot();
    // Positions are sorted rather than contacts, so contacts and name words are reordered
    // together. For contacts [Zed, Abe], order ends as [1, 0].
    QList<qsizetype> order(book.contacts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&book](qsizetype a, qsizetype b) {
        return QString::localeAwareCompare(sortKey(book.contacts[a]), sortKey(book.contacts[b])) < 0;
    });
    for (const qsizetype index : order) {
        m_contacts.append(book.contacts[index]);
        m_nameWords.append(book.nameWords[index]);
    }
    setTitle(QStringLiteral("Contacts"));
}

ContactPickerViewController::~ContactPickerViewController()
{
    // The table outlives nothing of ours, but must not ask a half-destroyed source.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

QList<Contact> ContactPickerViewController::listedContacts() const
{
    QList<Contact> listed;
    // m_listed is in sorted order, so the result follows the list as shown.
    for (const int index : m_listed)
        listed.append(m_contacts[index]);
    return listed;
}

QList<Contact> ContactPickerViewController::pickedContacts() const
{
    QList<Contact> picked;
    // The walk goes over m_contacts and not over the QSet, so the picks come out in list order
    // whatever order they were made in.
    for (int index = 0; index < m_contacts.size(); ++index) {
        if (m_picked.contains(index))
            picked.append(m_contacts[index]);
    }
    return picked;
}

void ContactPickerViewController::loadView()
{
    auto* root = new ui::View;
    root->setBackgroundColor(ui::Color::white());

    m_cancelButton = new ui::Button(ui::Button::Type::System, root);
    m_cancelButton->setObjectName("ContactPickerCancelButton");
    m_cancelButton->setTitle(QStringLiteral("Cancel"));
    connect(m_cancelButton, &ui::Button::tapped, this, &ContactPickerViewController::cancel);

    m_doneButton = new ui::Button(ui::Button::Type::System, root);
    m_doneButton->setObjectName("ContactPickerDoneButton");
    m_doneButton->setTitle(QStringLiteral("Done"));
    connect(m_doneButton, &ui::Button::tapped, this, &ContactPickerViewController::done);

    m_titleLabel = new ui::Label(root);
    m_titleLabel->setText(title());
    m_titleLabel->setFont(ui::Font::systemFont(17, ui::Font::Weight::Semibold));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);

    m_searchField = new ui::TextField(root);
    m_searchField->setObjectName("ContactPickerSearchField");
    m_searchField->setPlaceholder(QStringLiteral("Search"));
    m_searchField->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    connect(m_searchField, &ui::TextField::editingChanged, this, &ContactPickerViewController::search);

    m_tableView = new ui::TableView(ui::TableView::Style::Plain, root);
    m_tableView->setObjectName("ContactPickerTable");
    m_tableView->setAllowsMultipleSelection(true);
    // dequeueReusableCell in cellForRow builds its cells from this prototype.
    m_tableView->registerPrototype(cellIdentifier, [] { return new ui::TableViewCell(cellIdentifier); });
    // The destructor clears these two, since the table holds this object through them.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    // Escape closes the picker as Cancel does.
    new QShortcut(QKeySequence(Qt::Key_Escape), root, this, &ContactPickerViewController::cancel, Qt::WindowShortcut);

    setView(root);
    // With the field still empty the matcher is empty, so the first load lists every contact.
    search();
    // The search takes what is typed from the start.
    m_searchField->becomeFirstResponder();
}

void ContactPickerViewController::viewDidLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    const double buttonWidth = 80;
    m_cancelButton->setFrame(QRectF(margin, 0, buttonWidth, barHeight));
    // For a width of 400, Done sits at x 312 with width 80.
    m_doneButton->setFrame(QRectF(bounds.width() - margin - buttonWidth, 0, buttonWidth, barHeight));
    // The title fills the space between the buttons: width 400 gives x 88 and width 224.
    m_titleLabel->setFrame(QRectF(margin + buttonWidth, 0, bounds.width() - 2 * (margin + buttonWidth), barHeight));
    m_searchField->setFrame(QRectF(margin, barHeight, bounds.width() - 2 * margin, searchHeight));
    const double tableTop = barHeight + searchHeight + margin;
    // tableTop is 44 + 36 + 8 = 88; the height is clamped at zero for views shorter than that.
    m_tableView->setFrame(QRectF(0, tableTop, bounds.width(), std::max(0.0, bounds.height() - tableTop)));
}

int ContactPickerViewController::numberOfRows(int)
{
    // The table has a single section, so the section is ignored.
    return int(m_listed.size());
}

ui::TableViewCell* ContactPickerViewController::cellForRow(const ui::IndexPath& indexPath)
{
    ui::TableViewCell* cell = m_tableView->dequeueReusableCell(cellIdentifier, indexPath);
    // The row picks a place in m_listed, and that entry is the contact's position in m_contacts.
    cell->textLabel()->setText(displayName(m_contacts[m_listed[indexPath.row()]]));
    return cell;
}

void ContactPickerViewController::didSelectRow(const ui::IndexPath& indexPath)
{
    // A QSet holds each position once, so a repeated selection changes nothing.
    m_picked.insert(m_listed[indexPath.row()]);
}

void ContactPickerViewController::didDeselectRow(const ui::IndexPath& indexPath)
{
    m_picked.remove(m_listed[indexPath.row()]);
}

void ContactPickerViewController::search()
{
    const ContactNameMatcher matcher(m_searchField->text());
    m_listed.clear();
    for (int index = 0; index < m_contacts.size(); ++index) {
        // An empty matcher lets every contact through.
        if (matcher.isEmpty() || matcher.matches(m_nameWords[index]))
            m_listed.append(index);
    }
    // Picks survive a search: rows of picked contacts show selected again.
    m_tableView->reloadData();
    // Contacts that are picked but filtered out stay in m_picked; only the listed ones get a
    // selected row.
    for (int row = 0; row < m_listed.size(); ++row) {
        if (m_picked.contains(m_listed[row]))
            m_tableView->selectRow(ui::IndexPath(row, 0), false);
    }
}

void ContactPickerViewController::cancel()
{
    // Cancel does not call the delegate.
    dismissViewController(true);
}

void ContactPickerViewController::done()
{
    // Told before the picker goes, which may release it.
    if (m_delegate)
        m_delegate->contactPickerDidSelectContacts(this, pickedContacts());
    dismissViewController(true);
}

}  // namespace contacts
