#pragma once

#include "Platform/UI/Color.h"

#include <QList>
#include <optional>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace ui {

class ShapeLayer;

// The base of every view: a widget placed by a frame in points (device-independent pixels), kept exactly as set.
// Subviews are its child Views, back to front. A view removed from its superview belongs to the caller again.
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    explicit View(const QRectF& frame, QWidget* parent = nullptr);
    ~View() override;

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    // The bounds' origin shifts what the subviews show: a scroll view scrolls by moving it.
    QRectF bounds() const { return QRectF(m_boundsOrigin, m_frame.size()); }
    void setBoundsOrigin(const QPointF& origin);
    QPointF center() const { return m_frame.center(); }

    View* superview() const;
    QList<View*> subviews() const;
    void addSubview(View* view);
    void insertSubview(View* view, int index);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;

    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    // Children are always kept to the bounds' rectangle; with a corner radius this also rounds their corners.
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    // A view that takes no interaction lets touches through to what lies behind it, its subviews included.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    // The colour that template images and system buttons take: the view's own, else its superview's, else the
    // platform's blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    // Runs on a view and every view inside it when the tint they show may have changed: a tint set on it or
    // on a view around it, or a move to another superview. Views that keep a colour taken from the tint
    // take it again here; the default redraws.
    virtual void tintColorDidChange();
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Shape layers draw over the view's own content, under its subviews; the view owns them.
    void addSublayer(ShapeLayer* layer);
    QList<ShapeLayer*> sublayers() const;

    // Ends the editing of whichever text input inside this view has the focus (the keyboard goes away).
    bool endEditing(bool force);

    // Lays out subviews; runs after a size change or setNeedsLayout, on the next turn of the event loop or at
    // layoutIfNeeded, whichever comes first.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    void setNeedsDisplay() { update(); }

    // The size this view would like within `size`; a plain view keeps its own.
    virtual QSizeF sizeThatFits(const QSizeF& size) const;
    virtual void sizeToFit();

    QPointF convertPointToView(const QPointF& point, const View* view) const;

    QSize sizeHint() const override;

    // The rectangle, rounded on its edges, that a frame covers in whole pixels.
    static QRect pixelRect(const QRectF& frame);

protected:
    // Subclasses draw their content here, clipped to the rounded bounds when clipping is on.
    virtual void draw(QPainter& painter);
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab stays on the screen on top.
    bool focusNextPrevChild(bool next) override;

private:
    void applyFrame();
    void applyMask();
    void scheduleLayout();
    void notifyTintChange();

    QRectF m_frame;
    QPointF m_boundsOrigin;
    std::optional<Color> m_tintColor;
    Color m_backgroundColor = Color::clear();
    double m_cornerRadius = 0;
    bool m_clipsToBounds = false;
    bool m_hidden = false;
    bool m_userInteractionEnabled = true;
    bool m_needsLayout = false;
    bool m_layoutScheduled = false;
    bool m_applyingFrame = false;
    int m_tag = 0;
};

}  // namespace ui
