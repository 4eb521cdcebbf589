#pragma once

#include "ViewControllers/TovraNavigationController.h"

// The upcoming tab's navigation controller: styled as every navigation controller of the application.
class UpcomingNavigationController : public TovraNavigationController {
    Q_OBJECT
public:
    using TovraNavigationController::TovraNavigationController;
};
