#pragma once

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/TableViewCell.h"

#include <QString>

namespace ui {

// What a table asks about its content: sections, rows, the cell of a row, and whether and how a row is edited.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections() { return 1; }
    virtual int numberOfRows(int section) = 0;
    // The cell that shows a row; the table takes it.
    virtual TableViewCell* cellForRow(const IndexPath& indexPath) = 0;
    // What the row shows, for a reload to keep the focus on it wherever it moves; empty for a row known only by
    // its place.
    virtual QString identifierForRow(const IndexPath& indexPath)
    {
        Q_UNUSED(indexPath);
        return {};
    }
    // Whether a swipe offers to delete the row.
    virtual bool canEditRow(const IndexPath& indexPath)
    {
        Q_UNUSED(indexPath);
        return false;
    }
    virtual void commitEditingStyle(TableViewCell::EditingStyle style, const IndexPath& indexPath)
    {
        Q_UNUSED(style);
        Q_UNUSED(indexPath);
    }
};

}  // namespace ui
