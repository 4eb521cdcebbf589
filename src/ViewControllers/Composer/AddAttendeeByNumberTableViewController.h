#pragma once

#include "Platform/UI/TextField.h"
#include "ViewControllers/TovraTableViewController.h"

#include <QPointer>

// The form that adds one attendee by name and phone number; the number, exactly as typed, becomes the user name.
class AddAttendeeByNumberTableViewController : public TovraTableViewController {
    Q_OBJECT
public:
    explicit AddAttendeeByNumberTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                                    QObject* parent = nullptr);

    ui::TextField* nameField() const { return m_nameField; }
    void setNameField(ui::TextField* field) { m_nameField = field; }
    ui::TextField* numberField() const { return m_numberField; }
    void setNumberField(ui::TextField* field) { m_numberField = field; }

    // The name field takes the typing from the start.
    void viewDidLoad() override;
    bool shouldPerformSegue(const QString& identifier, QObject* sender) override;
    void prepare(ui::StoryboardSegue& segue, QObject* sender) override;

private:
    QPointer<ui::TextField> m_nameField;
    QPointer<ui::TextField> m_numberField;
};
