#pragma once

#include "Platform/UI/TabBar.h"
#include "Platform/UI/ViewController.h"

#include <QList>
#include <QPointer>

namespace ui {

// Screens side by side behind a tab bar. The items exist as soon as the screens are set; a tab's view loads
// when that tab is first shown, after the selected index has moved to it. Ctrl+Tab and Ctrl+PageDown go to the
// next tab, Ctrl+Shift+Tab and Ctrl+PageUp to the previous one, wherever the focus is in the tabs.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject* parent = nullptr);
    ~TabBarController() override;

    QList<ViewController*> viewControllers() const;
    void setViewControllers(const QList<ViewController*>& controllers);
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;

    TabBar* tabBar() const { return m_tabBar; }

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    // Above the tab bar; all of the view while the tab bar is hidden.
    QRectF frameForChildView(const ViewController* child) override;
    QList<ViewController*> childrenOnScreen() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelected();
    // Ctrl+Tab and the like: the next (or previous) tab, while the tabs are what shows.
    void selectNeighbourTab(int step);

    QPointer<TabBar> m_tabBar;
    QList<QPointer<ViewController>> m_tabs;
    int m_selectedIndex = -1;
};

}  // namespace ui
