#pragma once

#include "Platform/UI/ViewController.h"

#include <QStringList>

// A screen that writes each callback it gets into a shared log as "<name> <callback>", for tests of callback
// orders. Moves to a parent are logged with "nav", "tabs", "pages" or "null" as the parent's object name.
class RecordingViewController : public ui::ViewController {
    Q_OBJECT
public:
    RecordingViewController(const QString& name, QStringList* log, QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void willMoveToParentViewController(ui::ViewController* parent) override;
    void didMoveToParentViewController(ui::ViewController* parent) override;

private:
    void record(const QString& callback);

    QString m_name;
    QStringList* m_log;
};
