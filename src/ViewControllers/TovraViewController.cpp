/*
 * Gives the application's plain screens the logo title view after the base class has loaded their
 * view.
 */
#include "ViewControllers/TovraViewController.h"

#include "Platform/UI/NavigationItem.h"
#include "ViewControllers/LogoTitleView.h"

TovraViewController::TovraViewController(QObject* parent)
    : ui::ViewController(parent)
{
}

void TovraViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    navigationItem()->setTitleView(LogoTitleView::make());
}
