/*
 * Builds and lays out a navigation bar: a centred title label or the item's own title view, a back
 * button, and left and right buttons that mirror the top navigation item's bar button items.
 * setItems follows one NavigationItem and connects its changed signal to refresh. refresh rebuilds
 * the titles, visibility and colours and asks for layout. layoutSubviews then places the visible
 * buttons from the edges inward and centres the title in the space that is left. A title view is
 * borrowed: the bar reparents it while it shows and clears its parent when it is replaced or when
 * the bar is destroyed. Drawing fills the bar colour and a half-point hairline along the bottom.
 */
#include "Platform/UI/NavigationBar.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/FocusChain.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationItem.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ui {

namespace {

constexpr double sideMargin = 8;
constexpr double buttonFontSize = 17;
const Color defaultBarColor = Color::fromWhite(0.97);
const Color blackBarColor = Color::fromWhite(0.1);
const Color hairlineColor(0, 0, 0, 0.3);


Button* makeButton(const QString& name, QWidget* parent)
{
    auto* button = new Button(Button::Type::System, parent);
    button->setObjectName(name);
    button->setTitleFont(Font::systemFont(buttonFontSize));
    // Buttons start hidden; refresh shows the ones the top item needs.
    button->setHidden(true);
    return button;
}

// The back button's chevron, 13 by 21 points and a gap before the title, drawn in the buttons' tint.
Image chevronImage()
{
    constexpr double scale = 3;
    // 19 points wide, so the 6 points to the right of the 13-point chevron form the gap. At 3
    // pixels per point the canvas is 57×63 pixels.
    QImage image(QSize(19, 21) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // The black pen only gives the shape; as a template the image is drawn in the tint.
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    // A 3-point stroke with round caps reaches from y 0 to 21 and from x 0.5 to 12.5, so it fits
    // inside the canvas exactly.
    chevron.moveTo(11, 1.5);
    chevron.lineTo(2, 10.5);
    chevron.lineTo(11, 19.5);
    painter.drawPath(chevron);
    painter.end();
    return Image::fromQImage(image, scale).withRenderingMode(Image::RenderingMode::AlwaysTemplate);
}

}  // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : View(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    m_titleLabel = new Label(this);
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    m_titleLabel->setFont(Font::systemFont(17, Font::Weight::Semibold));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_backButton = makeButton(QStringLiteral("backButton"), this);
    m_backButton->setImage(chevronImage());
    m_leftButton = makeButton(QStringLiteral("leftBarButton"), this);
    m_rightButton = makeButton(QStringLiteral("rightBarButton"), this);
    connect(m_backButton, &Button::tapped, this, &NavigationBar::backTapped);
    // The item is looked up at tap time, so the tap goes to whichever bar button item the current
    // top item has.
    connect(m_leftButton, &Button::tapped, this, [this] {
        if (m_topItem && m_topItem->leftBarButtonItem())
            m_topItem->leftBarButtonItem()->trigger();
    });
    connect(m_rightButton, &Button::tapped, this, [this] {
        if (m_topItem && m_topItem->rightBarButtonItem())
            m_topItem->rightBarButtonItem()->trigger();
    });
    // Brings the hidden buttons and the empty title into line with having no item.
    refresh();
}

NavigationBar::~NavigationBar()
{
    // A title view belongs to its navigation item, not to the bar that shows it.
    if (m_shownTitleView && m_shownTitleView->parentWidget() == this)
        m_shownTitleView->setParent(nullptr);
}

void NavigationBar::setBarTintColor(std::optional<Color> color)
{
    m_barTintColor = color;
    update();
}

void NavigationBar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    refresh();
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    update();
}

void NavigationBar::setTitleTextAttributes(const TextAttributes& attributes)
{
    m_titleTextAttributes = attributes;
    refresh();
}

void NavigationBar::setItems(NavigationItem* topItem, std::optional<QString> backButtonTitle)
{
    // For the same item only the back title changes, and its connection is kept, so repeated calls
    // do not connect it twice.
    if (m_topItem != topItem) {
        // The bar's buttons stand for another screen from now on; the focus on one of them is not that screen's.
        FocusChain::letGo(this);
        if (m_topItem)
            disconnect(m_topItem, nullptr, this, nullptr);
        m_topItem = topItem;
        if (topItem)
            connect(topItem, &NavigationItem::changed, this, &NavigationBar::refresh);
    }
    m_backButtonTitle = std::move(backButtonTitle);
    refresh();
}

Color NavigationBar::displayedBarColor() const
{
    if (m_barTintColor)
        return *m_barTintColor;
    return m_barStyle == BarStyle::Black ? blackBarColor : defaultBarColor;
}

Color NavigationBar::displayedTitleColor() const
{
    if (m_titleTextAttributes.foregroundColor)
        return *m_titleTextAttributes.foregroundColor;
    return m_barStyle == BarStyle::Black ? Color::white() : Color::black();
}

void NavigationBar::showItem(Button* button, BarButtonItem* item)
{
    button->setHidden(!item);
    if (!item)
        return;
    // An image takes the place of the title.
    button->setTitle(item->image() ? QString() : item->displayedTitle());
    button->setImage(item->image().value_or(Image()));
    button->setEnabled(item->isEnabled());
}

void NavigationBar::refresh()
{
    View* titleView = m_topItem ? m_topItem->titleView() : nullptr;
    // It is only detached while it is still the bar's child, so a title view that has moved
    // elsewhere is left alone.
    if (m_shownTitleView && m_shownTitleView != titleView && m_shownTitleView->parentWidget() == this) {
        m_shownTitleView->hide();
        m_shownTitleView->setParent(nullptr);
    }
    m_shownTitleView = titleView;
    if (titleView && titleView->parentWidget() != this)
        addSubview(titleView);
    if (titleView)
        titleView->setHidden(false);

    m_titleLabel->setText(m_topItem ? m_topItem->title() : QString());
    m_titleLabel->setTextColor(displayedTitleColor());
    if (m_titleTextAttributes.font)
        m_titleLabel->setFont(*m_titleTextAttributes.font);
    // The label is hidden while a title view is shown.
    m_titleLabel->setHidden(titleView != nullptr);

    BarButtonItem* left = m_topItem ? m_topItem->leftBarButtonItem() : nullptr;
    // A left item takes the back button's place; the back button shows only when a back title was
    // given.
    const bool showsBack = m_backButtonTitle && !left;
    m_backButton->setHidden(!showsBack);
    if (showsBack)
        m_backButton->setTitle(*m_backButtonTitle);
    showItem(m_leftButton, left);
    showItem(m_rightButton, m_topItem ? m_topItem->rightBarButtonItem() : nullptr);
    // The button widths may have changed, so the layout is redone.
    setNeedsLayout();
    update();
}

QSizeF NavigationBar::sizeThatFits(const QSizeF& size) const
{
    // The width passes through; the height is fixed.
    return QSizeF(size.width(), height);
}

void NavigationBar::layoutSubviews()
{
    const double width = bounds().width();
    // Buttons and title sit below the status bar height.
    const double top = statusBarHeight;
    double leftEdge = sideMargin;
    double rightEdge = width - sideMargin;

    // The back and left buttons fill from the left edge and the right one from the right edge.
    // refresh never shows the back and left buttons together.
    for (Button* button : {m_backButton, m_leftButton, m_rightButton}) {
        if (button->isHidden())
            continue;
        // Each button is offered at most a third of the width and is at least 30 points wide.
        const QSizeF fit = button->sizeThatFits(QSizeF(width / 3, barHeight));
        const double buttonWidth = std::max(fit.width(), 30.0);
        if (button != m_rightButton) {
            button->setFrame(QRectF(leftEdge, top, buttonWidth, barHeight));
            leftEdge += buttonWidth + sideMargin;
        } else {
            button->setFrame(QRectF(rightEdge - buttonWidth, top, buttonWidth, barHeight));
            rightEdge -= buttonWidth + sideMargin;
        }
    }
    // The title stays centred on the bar, as wide as the buttons on both sides leave it.
    const double half = std::max(0.0, std::min(width / 2 - leftEdge, rightEdge - width / 2));
    const QRectF titleArea(width / 2 - half, top, 2 * half, barHeight);
    if (m_shownTitleView) {
        QSizeF size = m_shownTitleView->frame().size();
        // A title view with no size yet is asked for one that fits the title area.
        if (size.isEmpty())
            size = m_shownTitleView->sizeThatFits(titleArea.size());
        // Too large a title view shrinks to the bar, keeping its proportions.
        if (!size.isEmpty()) {
            // The scale never goes above 1, so a title view only shrinks. Its height is held to
            // barHeight minus 8: one twice that tall is halved in both directions.
            const double scale = std::min({1.0, titleArea.width() / size.width(), (barHeight - 8) / size.height()});
            size *= scale;
        }
        m_shownTitleView->setFrame(QRectF(QPointF(titleArea.center().x() - size.width() / 2,
                                                  titleArea.center().y() - size.height() / 2),
                                          size));
    }
    // The label takes the whole title area and centres its text inside it.
    m_titleLabel->setFrame(titleArea);
}

void NavigationBar::draw(QPainter& painter)
{
    const QRectF area = bounds();
    painter.fillRect(area, displayedBarColor().toQColor());
    // The half-point hairline along the bottom edge.
    painter.fillRect(QRectF(0, area.height() - 0.5, area.width(), 0.5), hairlineColor.toQColor());
}

}  // namespace ui
