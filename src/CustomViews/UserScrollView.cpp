/*
 * Lays out one UserProfileNameView per user name in a scrolling row and sets the content size to
 * match. setUsers stores the list and calls layoutUserViews. That logs the current subviews,
 * removes all of them and schedules their deletion, logs again, then builds the new row.
 * describeSubviews formats each subview as its class name and frame for those logs.
 */
#include "CustomViews/UserScrollView.h"

#include "CustomViews/UserProfileNameView.h"
#include "Database/UserDatabase.h"
#include "Platform/Console.h"
#include "Platform/UI/Screen.h"

UserScrollView::UserScrollView(QWidget* parent) : UserScrollView(QRectF(), parent) {}

UserScrollView::UserScrollView(const QRectF& frame, QWidget* parent) : ui::ScrollView(frame, parent)
{
    setObjectName(QStringLiteral("userScrollView"));
}

UserScrollView::~UserScrollView() = default;

void UserScrollView::setUsers(const std::optional<QStringList>& users)
{
    m_users = users;
    layoutUserViews();
}

QString UserScrollView::describeSubviews() const
{
    QStringList items;
    for (const ui::View* view : subviews()) {
        const QRectF frame = view->frame();
        // An item is formatted like UserProfileNameView(100, 14, 90, 72).
        items << QStringLiteral("%1(%2, %3, %4, %5)")
                     .arg(QString::fromLatin1(view->metaObject()->className()))
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(frame.width())
                     .arg(frame.height());
    }
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void UserScrollView::layoutUserViews()
{
    platform::console(QStringLiteral("views: ") + describeSubviews());
    platform::console(QStringLiteral("count: ") + QString::number(subviews().size()));
    // Each subview is detached at once, so the counts logged next reflect the removal, and is
    // deleted only after the current event.
    for (ui::View* view : subviews()) {
        view->removeFromSuperview();
        view->deleteLater();
    }
    platform::console(QStringLiteral("updated views: ") + describeSubviews());
    platform::console(QStringLiteral("updated count: ") + QString::number(subviews().size()));
    // No list leaves the row empty and the content size as it was.
    if (!m_users)
        return;

    const qsizetype n = m_users->size();
    // Two users need 2 × 90 + 10 = 190 points, and four need 390.
    const double contentWidth = double(n) * itemWidth + double(n - 1) * itemSpacing;
    // One or two people are centred on a row as wide as the screen; more start at a fixed inset.
    const double inset = n < 3 ? (ui::Screen::main().bounds().width() - contentWidth) * 0.5 : 42;
    // On a 390-point screen, two users get an inset of 100, making the content 390 wide. Four
    // users start at 42, making the content 474 wide. An empty list gives a contentWidth of −10
    // but builds no item.
    for (qsizetype i = 0; i < n; ++i) {
        auto* item = new UserProfileNameView(
            QRectF(inset + double(i) * (itemWidth + itemSpacing), 14, itemWidth, itemHeight));
        // An unknown name still gets its slot, which shows nothing because setUser is not called.
        if (std::shared_ptr<User> user = UserDatabase::getUser(m_users->at(i)))
            item->setUser(user);
        addSubview(item);
    }
    // The content height is fixed at 100, which holds items at y 14 that are 72 high. The width
    // adds the inset on both sides.
    setContentSize(QSizeF(contentWidth + 2 * inset, 100));
}
