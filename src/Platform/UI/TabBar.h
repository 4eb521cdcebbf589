#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/View.h"

#include <QList>
#include <QPointer>

#include <optional>

namespace ui {

class TabBarItem;

// The bar of a tab bar controller, painted by us: one slot per item with its image (the selected image while
// selected) and title. Template images take the tint colour when selected and grey otherwise; original images
// show their own colours. Made with the appearance defaults of the moment. The bar is one stop of the Tab order:
// it takes the focus on the selected item, the arrows move it between items, and Space or Return chooses.
class TabBar : public View {
    Q_OBJECT
public:
    static constexpr double height = 49;
    // The largest image an item shows, in points.
    static constexpr double maximumImageSide = 30;

    explicit TabBar(QWidget* parent = nullptr);

    QList<TabBarItem*> items() const;
    void setItems(const QList<TabBarItem*>& items);
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    TabBarItem* selectedItem() const;
    // The item the keys choose while the bar has the focus.
    int focusedIndex() const { return m_focusedIndex; }

    // The bar's colour; none gives the platform's light grey.
    std::optional<Color> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    // Set (even to an empty image): drawn in place of the bar's own background.
    std::optional<Image> backgroundImage() const { return m_backgroundImage; }
    // Set (even to an empty image): drawn along the top edge in place of the default hairline.
    std::optional<Image> shadowImage() const { return m_shadowImage; }
    Color unselectedItemTintColor() const { return m_unselectedItemTintColor; }

    // Geometry of the slots, for a bar of that size with that many items.
    static QRectF itemRect(int index, int count, const QSizeF& barSize);
    static QRectF imageRect(const QRectF& itemRect, const QSizeF& imageSize, bool hasTitle);
    static QRectF titleRect(const QRectF& itemRect);
    // The image an item shows in its state, and the colour it is drawn in: none for an original image.
    std::optional<Image> shownImage(int index) const;
    std::optional<Color> shownTint(int index) const;
    Color displayedBarColor() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;

signals:
    void itemTapped(int index);

protected:
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QList<QPointer<TabBarItem>> m_items;
    int m_selectedIndex = -1;
    int m_focusedIndex = -1;
    std::optional<Color> m_barTintColor;
    bool m_translucent = true;
    std::optional<Image> m_backgroundImage;
    std::optional<Image> m_shadowImage;
    Color m_unselectedItemTintColor = Color::fromWhite(0.57);
};

}  // namespace ui
