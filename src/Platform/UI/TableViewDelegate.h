#pragma once

#include "Platform/UI/IndexPath.h"

#include <optional>

namespace ui {

class View;

// What a table asks about its look and tells about taps. Heights of none take the table's own settings.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;

    // A height in points, or TableView::automaticDimension for the height of the cell's content.
    virtual std::optional<double> heightForRow(const IndexPath& indexPath)
    {
        Q_UNUSED(indexPath);
        return std::nullopt;
    }
    virtual std::optional<double> estimatedHeightForRow(const IndexPath& indexPath)
    {
        Q_UNUSED(indexPath);
        return std::nullopt;
    }
    // The view above a section, which the table takes; none shows no header.
    virtual View* viewForHeader(int section)
    {
        Q_UNUSED(section);
        return nullptr;
    }
    // None: the header view's own height, or no header without a view.
    virtual std::optional<double> heightForHeader(int section)
    {
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual void didSelectRow(const IndexPath& indexPath) { Q_UNUSED(indexPath); }
    virtual void didDeselectRow(const IndexPath& indexPath) { Q_UNUSED(indexPath); }
};

}  // namespace ui
