/*
 * Base for the composer pages: each page saves its model as it is about to disappear, before the
 * base class's own handling runs.
 */
#include "ViewControllers/Composer/MeetingComposerTableViewController.h"

MeetingComposerTableViewController::MeetingComposerTableViewController(ui::TableView::Style style, QObject* parent)
    : TovraTableViewController(style, parent)
{
}

void MeetingComposerTableViewController::viewWillDisappear(bool animated)
{
    saveModel();
    TovraTableViewController::viewWillDisappear(animated);
}
