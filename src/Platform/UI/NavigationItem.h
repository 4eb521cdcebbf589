#pragma once

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/View.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace ui {

// What a screen shows in the navigation bar while it is on top: a title or a title view, the bar buttons, and
// the back button item that the screen pushed above it shows. The item owns the views and buttons given to it.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Shown in place of the title; none shows the title.
    View* titleView() const { return m_titleView; }
    void setTitleView(View* view);

    // The back button of the screen pushed above this one: its title is that button's title (an empty title
    // shows no text); none gives the default back button.
    BarButtonItem* backBarButtonItem() const { return m_backBarButtonItem; }
    void setBackBarButtonItem(BarButtonItem* item);

    BarButtonItem* leftBarButtonItem() const { return m_leftBarButtonItem; }
    void setLeftBarButtonItem(BarButtonItem* item);
    BarButtonItem* rightBarButtonItem() const { return m_rightBarButtonItem; }
    void setRightBarButtonItem(BarButtonItem* item);

signals:
    void changed();

private:
    void replaceItem(QPointer<BarButtonItem>& slot, BarButtonItem* item);

    QString m_title;
    QPointer<View> m_titleView;
    QPointer<BarButtonItem> m_backBarButtonItem;
    QPointer<BarButtonItem> m_leftBarButtonItem;
    QPointer<BarButtonItem> m_rightBarButtonItem;
};

}  // namespace ui
