#pragma once

#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewDataSource.h"
#include "Platform/UI/TableViewDelegate.h"
#include "Platform/UI/ViewController.h"

namespace ui {

// A screen whose view is a table, which asks the screen itself for its content. A table laid out in the
// storyboard with static sections is served as it stands unless a subclass answers otherwise.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit TableViewController(TableView::Style style = TableView::Style::Plain, QObject* parent = nullptr);
    ~TableViewController() override;

    TableView* tableView();
    TableView::Style tableViewStyle() const { return m_style; }

    void loadView() override;
    // Clears the selection when the screen comes back, as the platform's table screens do.
    void viewWillAppear(bool animated) override;

    // One section, or the static table's sections.
    int numberOfSections() override;
    int numberOfRows(int section) override;
    TableViewCell* cellForRow(const IndexPath& indexPath) override;
    // The table's row height.
    std::optional<double> heightForRow(const IndexPath& indexPath) override;
    View* viewForHeader(int section) override;

private:
    TableView::Style m_style;
};

}  // namespace ui
