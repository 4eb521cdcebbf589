#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/View.h"

#include <QPointer>
#include <QString>

#include <optional>

namespace ui {

class Button;
class Label;

// The bar at the top of a navigation controller, painted by us: a status bar strip and a 44-point bar with the
// top screen's title (or title view), its bar buttons and the back button.
class NavigationBar : public View {
    Q_OBJECT
public:
    enum class BarStyle { Default, Black };

    struct TextAttributes {
        std::optional<Color> foregroundColor;
        std::optional<Font> font;
        friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
    };

    static constexpr double statusBarHeight = 20;
    static constexpr double barHeight = 44;
    static constexpr double height = statusBarHeight + barHeight;

    explicit NavigationBar(QWidget* parent = nullptr);
    ~NavigationBar() override;

    // The bar's own colour; none gives the style's default.
    std::optional<Color> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    TextAttributes titleTextAttributes() const { return m_titleTextAttributes; }
    void setTitleTextAttributes(const TextAttributes& attributes);
    // The colour the buttons take is the view's tint colour (setTintColor).

    // What the bar shows: the top screen's item and the back button's title (none: no back button).
    void setItems(NavigationItem* topItem, std::optional<QString> backButtonTitle);
    NavigationItem* topItem() const { return m_topItem; }

    // The bar's controls, for tests and screenshots.
    Button* backButton() const { return m_backButton; }
    Button* leftButton() const { return m_leftButton; }
    Button* rightButton() const { return m_rightButton; }
    Label* titleLabel() const { return m_titleLabel; }

    Color displayedBarColor() const;
    Color displayedTitleColor() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void layoutSubviews() override;

signals:
    void backTapped();

protected:
    void draw(QPainter& painter) override;

private:
    void refresh();
    void showItem(Button* button, BarButtonItem* item);

    std::optional<Color> m_barTintColor;
    BarStyle m_barStyle = BarStyle::Default;
    bool m_translucent = true;
    TextAttributes m_titleTextAttributes;
    QPointer<NavigationItem> m_topItem;
    std::optional<QString> m_backButtonTitle;
    QPointer<View> m_shownTitleView;
    Button* m_backButton = nullptr;
    Button* m_leftButton = nullptr;
    Button* m_rightButton = nullptr;
    Label* m_titleLabel = nullptr;
};

}  // namespace ui
