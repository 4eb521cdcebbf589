#pragma once

#include "Platform/UI/TableViewController.h"

// The base of the application's table screens: the "logo" image stands in the navigation bar instead of a title.
class TovraTableViewController : public ui::TableViewController {
    Q_OBJECT
public:
    explicit TovraTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                      QObject* parent = nullptr);

    void viewDidLoad() override;
};
