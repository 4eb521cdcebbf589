/*
 * Holds what one screen shows in the navigation bar. It emits changed from each setter and
 * whenever an attached bar button item emits its own changed. replaceItem is the single path for
 * the three button slots: it takes ownership only of parentless items and releases an old item
 * only if this object owns it.
 */
#include "Platform/UI/NavigationItem.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/View.h"

namespace ui {

NavigationItem::NavigationItem(QObject* parent)
    : QObject(parent)
{
}

NavigationItem::~NavigationItem()
{
    // m_titleView is a QPointer, so a title view already destroyed elsewhere leads to deleting
    // null.
    delete m_titleView;
}

void NavigationItem::setTitle(const QString& title)
{
    // Emits even when the title is unchanged.
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(View* view)
{
    // Setting the same view again neither deletes it nor emits.
    if (m_titleView == view)
        return;
    delete m_titleView;
    m_titleView = view;
    emit changed();
}

void NavigationItem::replaceItem(QPointer<BarButtonItem>& slot, BarButtonItem* item)
{
    if (slot == item)
        return;
    // An item may be shared by several slots or screens; only one this item owns is released here.
    if (slot && slot->parent() == this)
        slot->deleteLater();
    slot = item;
    if (item) {
        if (!item->parent())
            item->setParent(this);
        // UniqueConnection stops an item set again from forwarding changed twice.
        connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
    }
    emit changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem* item)
{
    replaceItem(m_backBarButtonItem, item);
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item)
{
    replaceItem(m_leftBarButtonItem, item);
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item)
{
    replaceItem(m_rightBarButtonItem, item);
}

}  // namespace ui
