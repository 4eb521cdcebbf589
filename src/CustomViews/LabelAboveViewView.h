#pragma once

#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <QPointer>

// A label stacked above another view with a fixed gap, the stack as high as what it holds. Each change of the
// label or the view lays the stack out anew, replacing what it showed before. The stack owns the views it is
// given; one it no longer shows is released.
class LabelAboveViewView : public ui::View {
    Q_OBJECT
public:
    explicit LabelAboveViewView(QWidget* parent = nullptr);
    explicit LabelAboveViewView(const QRectF& frame, QWidget* parent = nullptr);
    ~LabelAboveViewView() override;

    ui::Label* topLabel() const { return m_topLabel; }
    void setTopLabel(ui::Label* label);
    ui::View* bottomView() const { return m_bottomView; }
    void setBottomView(ui::View* view);
    // The gap between the label and the view; a new gap applies at the next layout.
    double horizontalSeparation() const { return m_horizontalSeparation; }
    void setHorizontalSeparation(double separation) { m_horizontalSeparation = separation; }

    void layoutStack();

    // What the last layout placed.
    ui::Label* prevTopLabel() const { return m_prevTopLabel; }
    ui::View* prevBottomView() const { return m_prevBottomView; }

private:
    void takeOut(ui::View* view);

    QPointer<ui::Label> m_topLabel;
    QPointer<ui::View> m_bottomView;
    double m_horizontalSeparation = 5.0;
    QPointer<ui::Label> m_prevTopLabel;
    QPointer<ui::View> m_prevBottomView;
};
