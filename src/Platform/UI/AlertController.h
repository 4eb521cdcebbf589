#pragma once

#include "Platform/UI/ViewController.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ui {

// A modal question with a title, a message and buttons (actions). Presented on a screen, it lies over that
// screen; choosing an action dismisses it, then runs the action's handler.
// Tests answer alerts ahead of time with setNextAnswer and read what was shown with shownAlerts.
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };
    enum class ActionStyle { Default, Cancel, Destructive };

    struct Action {
        QString title;
        ActionStyle style = ActionStyle::Default;
        std::function<void()> handler;
    };

    // What an alert showed when it was presented.
    struct Shown {
        QString title;
        QString message;
        QStringList actionTitles;
    };

    AlertController(const QString& title, const QString& message, Style style = Style::Alert,
                    QObject* parent = nullptr);

    QString message() const { return m_message; }
    Style style() const { return m_style; }
    void addAction(const QString& title, ActionStyle style, std::function<void()> handler = {});
    QList<Action> actions() const { return m_actions; }

    // Chooses the first action with that title as a tap on its button does; false when there is none.
    bool chooseAction(const QString& title);

    // The next alert presented is answered at once with the action of that title (once).
    static void setNextAnswer(const QString& actionTitle);
    static void clearNextAnswer();
    // Every alert presented since the last clearShownAlerts, oldest first.
    static QList<Shown> shownAlerts();
    static void clearShownAlerts();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    // Return chooses the only or preferred action, Escape the cancel-style one; Tab stays among the buttons.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_message;
    Style m_style;
    QList<Action> m_actions;
    bool m_chosen = false;
    QPointer<View> m_box;
    QList<QPointer<QPushButton>> m_buttons;
};

}  // namespace ui
