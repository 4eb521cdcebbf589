/*
 * Turns one pointer press, its moves and its release into a tap, a scroll or a swipe on the table.
 * A press records where it started, the table's offset then and the row under it. The first move
 * past the threshold fixes the kind once, from the direction and from whether the data source can
 * edit the row, and later moves only follow that kind. Release acts by kind and resets the state.
 * A row swiped open on the table changes both the highlight and what a tap does.
 */
#include "Platform/UI/TableViewGesture.h"

#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TableViewDataSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// A move shorter than this in both directions leaves the press a tap: (5, 7) does not start a
// drag, (5, 9) does.
constexpr double dragThreshold = 8;

}  // namespace

TableViewGesture::TableViewGesture(TableView& table)
    : m_table(table)
{
}

void TableViewGesture::press(const QPointF& position)
{
    m_pressPosition = position;
    m_pressOffset = m_table.contentOffset();
    m_pressedRow = m_table.indexPathForRow(position);
    m_kind = Kind::Pending;
    // No highlight while a row is swiped open, since the tap will only close it.
    if (m_pressedRow && !m_table.m_swipedCell) {
        if (TableViewCell* cell = m_table.cellForRow(*m_pressedRow))
            cell->setHighlighted(true);
    }
}

bool TableViewGesture::move(const QPointF& position)
{
    // Moves with no press, or after release or cancel, do nothing.
    if (m_kind == Kind::None)
        return false;
    const QPointF moved = position - m_pressPosition;
    if (m_kind == Kind::Pending) {
        if (std::abs(moved.x()) < dragThreshold && std::abs(moved.y()) < dragThreshold)
            return false;
        if (m_pressedRow) {
            if (TableViewCell* cell = m_table.cellForRow(*m_pressedRow))
                cell->setHighlighted(false);
        }
        // Sideways only when across beats down: (10, 10) scrolls. The kind is not chosen again if
        // the direction later changes.
        const bool sideways = std::abs(moved.x()) > std::abs(moved.y());
        const bool editable = m_pressedRow && m_table.dataSource() && m_table.dataSource()->canEditRow(*m_pressedRow);
        m_kind = sideways && editable ? Kind::Swiping : Kind::Scrolling;
    }
    if (m_kind == Kind::Scrolling) {
        // The content follows the finger: dragging down 30 points from an offset of 100 gives 70.
        m_table.setContentOffset(m_pressOffset - moved.y());
    } else if (m_kind == Kind::Swiping) {
        TableViewCell* cell = m_table.cellForRow(*m_pressedRow);
        // Swiping a row other than the open one first closes the open one.
        if (cell && cell != m_table.m_swipedCell)
            m_table.closeSwipe();
        // A drag to the left has a negative x, so the offset grows from 0 up to 1.5 button widths;
        // dragging right of the start keeps it at 0.
        if (cell)
            cell->setSwipeOffset(std::clamp(-moved.x(), 0.0, TableView::deleteButtonWidth * 1.5));
    }
    return true;
}

void TableViewGesture::release()
{
    // Both fields are reset before anything acts, so the gesture is idle again on every path out.
    const Kind kind = std::exchange(m_kind, Kind::None);
    const std::optional<IndexPath> row = std::exchange(m_pressedRow, std::nullopt);
    if (row) {
        if (TableViewCell* cell = m_table.cellForRow(*row))
            cell->setHighlighted(false);
    }
    if (kind == Kind::Swiping && row) {
        TableViewCell* cell = m_table.cellForRow(*row);
        // More than half the button shows, so it opens fully: with a button 80 wide, 41 opens and
        // 40 springs back.
        if (cell && cell->swipeOffset() > TableView::deleteButtonWidth / 2)
            m_table.revealDeleteButton(*row);
        else if (cell)
            cell->setSwipeOffset(0);
        return;
    }
    // A scroll ends where it stands.
    if (kind != Kind::Pending)
        return;
    // A tap while a row is swiped open only closes it.
    if (m_table.m_swipedCell) {
        m_table.closeSwipe();
        return;
    }
    // No row when the press fell outside every row.
    if (row)
        m_table.tapRow(*row);
}

void TableViewGesture::cancel()
{
    if (m_pressedRow) {
        if (TableViewCell* cell = m_table.cellForRow(*m_pressedRow))
            cell->setHighlighted(false);
    }
    m_pressedRow.reset();
    m_kind = Kind::None;
}

}  // namespace ui
