/*
 * Builds and fills an attendee row of the composer's list. make creates the cell with a name label
 * and a remove button, and registerPrototype gives that factory to a table view. The page then
 * sets the username, the row and the delegate. setAttendeeUsername refills the row through update,
 * and the remove button calls removeAttendee, which passes the row index on to the delegate.
 */
#include "Cells/AttendeeTableViewCell.h"

#include "Cells/CellLabels.h"
#include "Cells/RemoveButton.h"
#include "Database/UserDatabase.h"
#include "Helpers/TovraColor.h"
#include "Model/CurrentUser.h"
#include "Storyboard/StoryboardIdentifiers.h"

namespace {

constexpr double inset = 20;
constexpr double top = 10;
constexpr double lineHeight = 30;

}  // namespace

AttendeeTableViewCell::AttendeeTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

AttendeeTableViewCell::~AttendeeTableViewCell() = default;

void AttendeeTableViewCell::setAttendeeUsername(const std::optional<QString>& username)
{
    m_attendeeUsername = username;
    update();
}

void AttendeeTableViewCell::removeAttendee()
{
    // Nothing happens until the page has set both a delegate and a row.
    if (m_delegate && m_row)
        m_delegate->removeAttendee(*m_row);
}

void AttendeeTableViewCell::update()
{
    // Cleared first, so a reused cell never keeps the previous attendee's name, even when the new
    // username is nullopt or unknown to the cache.
    if (m_attendeeLabel)
        m_attendeeLabel->setText(QString());
    // With no username, the remove button keeps whatever hidden state it had before.
    if (!m_attendeeUsername)
        return;
    if (m_removeAttendeeButton)
        m_removeAttendeeButton->setHidden(*m_attendeeUsername == CurrentUser::username());
    // Only a name is shown: a person the cache does not know keeps an empty row.
    if (const std::shared_ptr<User> user = UserDatabase::getUser(*m_attendeeUsername); user && m_attendeeLabel)
        m_attendeeLabel->setText(user->fullName().value_or(QString()));
}

AttendeeTableViewCell* AttendeeTableViewCell::make(const QString& reuseIdentifier)
{
    auto* cell = new AttendeeTableViewCell(reuseIdentifier);
    cell->setFrame(QRectF(0, 0, cell->frame().width(), 2 * top + lineHeight));
    cell->setSelectionStyle(SelectionStyle::None);
    cell->setAttendeeLabel(CellLabels::add(*cell, QStringLiteral("attendeeLabel"),
                                           ui::Font::systemFont(17, ui::Font::Weight::Light),
                                           TovraColor::darkSlate(), QString()));
    cell->setRemoveAttendeeButton(RemoveButton::add(*cell, &AttendeeTableViewCell::removeAttendee));
    // Laid out once so the prototype has its frames before any table uses it.
    cell->layoutSubviews();
    return cell;
}

void AttendeeTableViewCell::registerPrototype(ui::TableView& tableView)
{
    tableView.registerPrototype(cell::attendee, [] { return make(cell::attendee); });
}

void AttendeeTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    RemoveButton::layOut(m_removeAttendeeButton, width, top);
    // The label takes the width minus both insets and the button's width, never below zero: at a
    // width of 375 it is 335 − RemoveButton::width.
    if (m_attendeeLabel)
        m_attendeeLabel->setFrame(QRectF(inset, top, std::max(0.0, width - 2 * inset - RemoveButton::width),
                                         lineHeight));
}
