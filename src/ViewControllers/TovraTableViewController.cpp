#include "ViewControllers/TovraTableViewController.h"

#include "Platform/UI/NavigationItem.h"
#include "ViewControllers/LogoTitleView.h"

TovraTableViewController::TovraTableViewController(ui::TableView::Style style, QObject* parent)
    : ui::TableViewController(style, parent)
{
}

void TovraTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    navigationItem()->setTitleView(LogoTitleView::make());
}
