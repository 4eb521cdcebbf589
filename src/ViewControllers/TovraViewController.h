#pragma once

#include "Platform/UI/ViewController.h"

// The base of the application's plain screens: the "logo" image stands in the navigation bar instead of a title.
class TovraViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit TovraViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
};
