#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/View.h"

#include <QList>
#include <QRectF>

namespace ui {

// A row of page dots, the current one in its own colour. Its colours and background start from the page
// control appearance defaults. A tap on either side of the current dot moves one page that way.
class PageControl : public View {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);
    explicit PageControl(const QRectF& frame, QWidget* parent = nullptr);
    ~PageControl() override;

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    Color pageIndicatorTintColor() const { return m_pageIndicatorTintColor; }
    void setPageIndicatorTintColor(const Color& color);
    Color currentPageIndicatorTintColor() const { return m_currentPageIndicatorTintColor; }
    void setCurrentPageIndicatorTintColor(const Color& color);

    // Whether the dots show at all.
    bool showsDots() const;
    // The dots' rectangles, centred in the bounds.
    static QList<QRectF> dotRects(int pages, const QSizeF& bounds);
    QSizeF sizeThatFits(const QSizeF& size) const override;

    static constexpr double dotDiameter = 7;
    static constexpr double dotSpacing = 9;

signals:
    void valueChanged();

protected:
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Left and right step as the taps do, once the control has the focus (its owner lets Tab reach it).
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void step(int pages);

    int m_numberOfPages = 0;
    int m_currentPage = 0;
    bool m_hidesForSinglePage = false;
    Color m_pageIndicatorTintColor;
    Color m_currentPageIndicatorTintColor;
};

}  // namespace ui
