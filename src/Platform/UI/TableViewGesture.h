#pragma once

#include "Platform/UI/IndexPath.h"

#include <QPointF>

#include <optional>

namespace ui {

class TableView;

// A table's pointer gesture from press to release: a tap selects the row, or only closes the row swiped open; a
// drag up or down scrolls; a drag sideways on a row the data source can edit swipes it towards its delete button.
class TableViewGesture {
public:
    explicit TableViewGesture(TableView& table);

    void press(const QPointF& position);
    // False while the pointer has not moved far enough to start a drag, or no press is tracked.
    bool move(const QPointF& position);
    void release();
    // Forgets the gesture without its effect; the pressed row loses its highlight.
    void cancel();
    bool isSwiping() const { return m_kind == Kind::Swiping; }

private:
    enum class Kind { None, Pending, Scrolling, Swiping };

    TableView& m_table;
    QPointF m_pressPosition;
    double m_pressOffset = 0;
    std::optional<IndexPath> m_pressedRow;
    Kind m_kind = Kind::None;
};

}  // namespace ui
