/*
 * Builds and fills the row that shows a meeting's attendees. make creates a cell of the strip's
 * height, puts a user scroll strip on its content view with a centred, opaque placeholder label
 * above it, and lays both out. registerPrototype hands the table a factory that calls make with
 * the same identifier. setAttendeeUsernames stores the list and, when it holds at least one name
 * and the strip exists, passes it to the strip and hides the label; otherwise it unhides the
 * label, which covers the strip because both get the same frame.
 */
#include "Cells/MeetingComposerSummaryAttendeesCell.h"

#include "Cells/CellLabels.h"
#include "Helpers/TovraColor.h"

namespace {

// The strip's own content is this high.
constexpr double stripHeight = 100;

}  // namespace

MeetingComposerSummaryAttendeesCell::MeetingComposerSummaryAttendeesCell(const QString& reuseIdentifier,
                                                                         QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

MeetingComposerSummaryAttendeesCell::~MeetingComposerSummaryAttendeesCell() = default;

void MeetingComposerSummaryAttendeesCell::setAttendeeUsernames(const std::optional<QStringList>& usernames)
{
    // Stored as given, empty or absent included, so attendeeUsernames reads back exactly what was
    // set.
    m_attendeeUsernames = usernames;
    // For an empty or absent list the strip is not touched, so its old profiles stay beneath the
    // label.
    if (m_attendeeUsernames && !m_attendeeUsernames->isEmpty() && m_attendeeScrollView) {
        m_attendeeScrollView->setUsers(m_attendeeUsernames);
        if (m_attendeeLabel)
            m_attendeeLabel->setHidden(true);
    } else if (m_attendeeLabel) {
        m_attendeeLabel->setHidden(false);
    }
}

MeetingComposerSummaryAttendeesCell* MeetingComposerSummaryAttendeesCell::make(const QString& reuseIdentifier)
{
    auto* cell = new MeetingComposerSummaryAttendeesCell(reuseIdentifier);
    // Only the height is fixed here, at 100; the width is whatever the new cell already has, and
    // layoutSubviews stretches both views to later bounds.
    cell->setFrame(QRectF(0, 0, cell->frame().width(), stripHeight));

    auto* strip = new UserScrollView(cell->contentView());
    strip->setObjectName(QStringLiteral("attendeeScrollView"));
    cell->setAttendeeScrollView(strip);

    // Over the strip, with an opaque background, so that it hides the profiles an earlier list left there.
    ui::Label* label = CellLabels::add(*cell, QStringLiteral("attendeeLabel"),
                                       ui::Font::systemFont(15, ui::Font::Weight::Light), TovraColor::grey(),
                                       QStringLiteral("no attendees yet"));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::white());
    cell->setAttendeeLabel(label);

    // Lays out once so the prototype has frames before the table first uses it.
    cell->layoutSubviews();
    return cell;
}

void MeetingComposerSummaryAttendeesCell::registerPrototype(ui::TableView& tableView,
                                                            const QString& reuseIdentifier,
                                                            ui::TableView::SelectionAction onSelect)
{
    // The identifier is captured by value, so every cell the factory makes later carries it.
    tableView.registerPrototype(reuseIdentifier, [reuseIdentifier] { return make(reuseIdentifier); },
                                std::move(onSelect));
}

void MeetingComposerSummaryAttendeesCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Both views get the full width and the strip height, so the label lies exactly over the
    // strip.
    const double width = bounds().width();
    if (m_attendeeScrollView)
        m_attendeeScrollView->setFrame(QRectF(0, 0, width, stripHeight));
    if (m_attendeeLabel)
        m_attendeeLabel->setFrame(QRectF(0, 0, width, stripHeight));
}
