/*
 * Makes a controller that serves as its table's data source and delegate, answering from the
 * static sections the table holds. loadView creates the table in the controller's style and wires
 * the controller in. tableView casts the view back to a TableView. On appearing, each selected row
 * is deselected.
 */
#include "Platform/UI/TableViewController.h"

namespace ui {

TableViewController::TableViewController(TableView::Style style, QObject* parent)
    : ViewController(parent)
    , m_style(style)
{
}

TableViewController::~TableViewController()
{
    // Only a loaded view was given this controller as data source and delegate, and clearing both
    // keeps the table from calling into a destroyed controller.
    if (isViewLoaded()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

TableView* TableViewController::tableView()
{
    return static_cast<TableView*>(view());
}

void TableViewController::loadView()
{
    auto* table = new TableView(m_style);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

void TableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    TableView* table = tableView();
    for (const IndexPath& selected : table->indexPathsForSelectedRows())
        table->deselectRow(selected, animated);
}

int TableViewController::numberOfSections()
{
    TableView* table = tableView();
    // A table without static sections gets one section.
    return table->hasStaticContent() ? table->numberOfStaticSections() : 1;
}

int TableViewController::numberOfRows(int section)
{
    return tableView()->numberOfStaticRows(section);
}

TableViewCell* TableViewController::cellForRow(const IndexPath& indexPath)
{
    return tableView()->staticCell(indexPath);
}

std::optional<double> TableViewController::heightForRow(const IndexPath& indexPath)
{
    // A static cell gives its own frame height unless rowHeight is negative. Otherwise the table's
    // rowHeight is returned, so automaticDimension (-1) passes through as -1.
    if (TableViewCell* cell = tableView()->staticCell(indexPath); cell && tableView()->rowHeight() >= 0)
        return cell->frame().height();
    return tableView()->rowHeight();
}

View* TableViewController::viewForHeader(int section)
{
    return tableView()->staticHeaderView(section);
}

}  // namespace ui
