#include "ViewControllers/Composer/MeetingComposerTableViewController.h"

MeetingComposerTableViewController::MeetingComposerTableViewController(ui::TableView::Style style, QObject* parent)
    : TovraTableViewController(style, parent)
{
}

void MeetingComposerTableViewController::reloadTable()
{
    if (isViewLoaded())
        tableView()->reloadData();
}

void MeetingComposerTableViewController::setAutomaticRowHeights(double estimate)
{
    tableView()->setRowHeight(ui::TableView::automaticDimension);
    tableView()->setEstimatedRowHeight(estimate);
}
