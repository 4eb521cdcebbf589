#pragma once

#include "Platform/UI/PageControl.h"
#include "Platform/UI/Transition.h"
#include "Platform/UI/ViewController.h"

#include <QPointer>

#include <functional>

namespace ui {

class PageViewControllerDataSource;

// Shows one page at a time and moves to the neighbour its data source gives when the person swipes sideways,
// taps beside the current page dot, or scrolls sideways. With a scrolling transition and a data source that
// counts its pages, page dots show along the bottom.
class PageViewController : public ViewController {
    Q_OBJECT
public:
    enum class TransitionStyle { Scroll, PageCurl };
    enum class NavigationOrientation { Horizontal, Vertical };
    enum class NavigationDirection { Forward, Reverse };

    static constexpr double pageControlHeight = 37;

    explicit PageViewController(TransitionStyle style = TransitionStyle::Scroll,
                                NavigationOrientation orientation = NavigationOrientation::Horizontal,
                                QObject* parent = nullptr);
    ~PageViewController() override;

    TransitionStyle transitionStyle() const { return m_transitionStyle; }
    NavigationOrientation navigationOrientation() const { return m_orientation; }
    // Not owned.
    PageViewControllerDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PageViewControllerDataSource* dataSource) { m_dataSource = dataSource; }

    // The page shown (one at most).
    QList<ViewController*> viewControllers() const;
    // Shows the first of the given pages (taking it) and releases the one shown before.
    void setViewControllers(const QList<ViewController*>& pages, NavigationDirection direction, bool animated,
                            std::function<void(bool finished)> completion = {});
    // What a swipe does: moves to the page after (before) the shown one; false when there is none.
    bool showNextPage(bool animated);
    bool showPreviousPage(bool animated);

    // The page dots; none before the view loads.
    PageControl* pageControl() const { return m_pageControl; }

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    QRectF frameForChildView(const ViewController* child) override;
    QList<ViewController*> childrenOnScreen() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(ViewController* page, NavigationDirection direction, bool animated,
              std::function<void(bool)> completion);
    bool showsDots() const;
    QRectF pageFrame();
    void updateDots();
    bool handleDrag(QEvent* event);

    TransitionStyle m_transitionStyle;
    NavigationOrientation m_orientation;
    PageViewControllerDataSource* m_dataSource = nullptr;
    QPointer<ViewController> m_page;
    QPointer<PageControl> m_pageControl;
    int m_presentationIndex = 0;
    Transition m_transition;
    // A sideways drag over the pages.
    bool m_tracking = false;
    bool m_dragging = false;
    QPointF m_dragStart;
};

}  // namespace ui
