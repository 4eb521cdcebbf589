#pragma once

#include "Helpers/AlertPresenter.h"
#include "Platform/UI/AlertController.h"

#include <QPointer>

// The application's alerts on the last screen of the window's navigation stack; a root of another kind, or an
// empty stack, presents them itself.
class WindowAlertPresenter : public AlertPresenter {
public:
    Screen screen() const override;
    void showAlert(const QString& title, const QString& message, std::function<void()> gone) override;

private:
    QPointer<ui::AlertController> m_shown;
};
