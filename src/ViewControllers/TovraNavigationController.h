#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/NavigationController.h"

// The application's navigation controller: a dark slate bar with white title and buttons under light status bar
// text, and the "logo" as its own title view.
class TovraNavigationController : public ui::NavigationController {
    Q_OBJECT
public:
    explicit TovraNavigationController(QObject* parent = nullptr);
    explicit TovraNavigationController(ui::ViewController* rootViewController, QObject* parent = nullptr);

    // The bar's colour: the value of TovraColor::darkSlate, kept as a constant of its own, made once.
    static const ui::Color& navigationBarColor();

    void viewDidLoad() override;
    StatusBarStyle preferredStatusBarStyle() const override;
};
