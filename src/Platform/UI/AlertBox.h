#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/View.h"

#include <QString>

class QHBoxLayout;
class QPushButton;

namespace ui {

// The rounded box of an alert: its title, its message and a row of buttons, in the platform's alert look.
// Whoever shows the box decides what its buttons do.
class AlertBox : public View {
    Q_OBJECT
public:
    enum class ButtonKind { Default, Emphasised, Destructive };

    AlertBox(const QString& title, const QString& message, QWidget* parent = nullptr);

    // Appends a button named "alertAction:" and its title.
    QPushButton* addButton(const QString& title, ButtonKind kind);
    // Centres the box in an area of that size, at the alert's width and as high as what it holds.
    void centreIn(const QSizeF& area);

    // The shade over what lies under an alert.
    static Color dimmingColor() { return Color(0, 0, 0, 0.4); }

private:
    QHBoxLayout* m_buttons = nullptr;
};

}  // namespace ui
