#pragma once

#include "Platform/UI/TableViewController.h"

// The base of the application's table screens: the "logo" image stands in the navigation bar instead of a title.
class TovraTableViewController : public ui::TableViewController {
    Q_OBJECT
public:
    explicit TovraTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                      QObject* parent = nullptr);

    void viewDidLoad() override;

protected:
    static constexpr int upcomingTabIndex = 1;

    // Hands the store the tab bar's upcoming item, which then shows whether meetings await an answer.
    void registerUpcomingTabBarItem();
    // Before the view loads there is no table yet; it asks for its rows when it comes.
    void reloadTable();
    // Rows as tall as their content, at the estimate until they are measured.
    void setAutomaticRowHeights(double estimate);
};
