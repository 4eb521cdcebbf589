#pragma once

#include "Platform/UI/TabBarController.h"

// The tab bar controller behind "Login". It sits on the root navigation stack above the log-in screen; each tab
// has a navigation bar of its own, so the root's bar steps aside while the tabs are shown.
class MainTabBarController : public ui::TabBarController {
    Q_OBJECT
public:
    explicit MainTabBarController(QObject* parent = nullptr);

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
