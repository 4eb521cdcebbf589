#pragma once

#include "Model/TalkingPoint.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QPointer>

#include <memory>

// A row of the response screen that can be ticked: a talking point's text, in the semibold face with a tick
// mark while ticked and in the light face without one otherwise.
class ResponseTalkingPointCell : public ui::TableViewCell {
    Q_OBJECT
    Q_PROPERTY(bool isRelevant READ isRelevant WRITE setIsRelevant)
public:
    explicit ResponseTalkingPointCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~ResponseTalkingPointCell() override;

    const std::shared_ptr<TalkingPoint>& talkingPoint() const { return m_talkingPoint; }
    void setTalkingPoint(const std::shared_ptr<TalkingPoint>& talkingPoint);
    bool isRelevant() const { return m_isRelevant; }
    void setIsRelevant(bool isRelevant);
    ui::Label* talkingPointLabel() const { return m_talkingPointLabel; }
    void setTalkingPointLabel(ui::Label* label) { m_talkingPointLabel = label; }
    ui::ImageView* checkmarkView() const { return m_checkmarkView; }
    void setCheckmarkView(ui::ImageView* view) { m_checkmarkView = view; }

    void update();

    // The prototype: the label and the tick mark laid out and connected.
    static ResponseTalkingPointCell* make(const QString& reuseIdentifier = cell::responseTalkingPoint);
    static void registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier = cell::responseTalkingPoint);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void layoutSubviews() override;

private:
    std::shared_ptr<TalkingPoint> m_talkingPoint;
    bool m_isRelevant = false;
    QPointer<ui::Label> m_talkingPointLabel;
    QPointer<ui::ImageView> m_checkmarkView;
};
