#include "Cells/TalkingPointWithProfilesCell.h"

#include "Cells/CellLabels.h"
#include "CustomViews/HorizontalProfilesView.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/Screen.h"

#include <algorithm>

namespace {

constexpr double inset = 24;
constexpr double disclosureWidth = 20;

// The point's text wrapped at the row's text width, as high as its lines.
ui::Label* makeTextLabel(const TalkingPoint& talkingPoint)
{
    auto* label = new ui::Label;
    label->setObjectName(QStringLiteral("talkingPointLabel"));
    label->setLineBreakMode(ui::Label::LineBreakMode::WordWrapping);
    label->setNumberOfLines(0);
    label->setText(talkingPoint.text());
    label->setFont(ui::Font::systemFont(14, ui::Font::Weight::Light));
    label->setFrame(QRectF(0, 0,
                           ui::Screen::main().bounds().width() - TalkingPointWithProfilesCell::textWidthReduction, 0));
    label->sizeToFit();
    return label;
}

}  // namespace

TalkingPointWithProfilesCell::TalkingPointWithProfilesCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

TalkingPointWithProfilesCell::~TalkingPointWithProfilesCell() = default;

void TalkingPointWithProfilesCell::setTalkingPoint(const std::shared_ptr<TalkingPoint>& talkingPoint)
{
    m_talkingPoint = talkingPoint;
    updateTalkingPointViews();
}

double TalkingPointWithProfilesCell::heightForTalkingPoint(const TalkingPoint& talkingPoint)
{
    const std::unique_ptr<ui::Label> label(makeTextLabel(talkingPoint));
    const double textHeight = label->frame().height();
    // The discs add their gap below the text and their own height.
    const double discsHeight = talkingPoint.relevantUsers().isEmpty() ? 0 : 25;
    return textHeight + discsHeight + 2 * verticalMargin;
}

void TalkingPointWithProfilesCell::updateTalkingPointViews()
{
    if (!m_talkingPoint || !m_textWithProfilesView)
        return;
    m_textWithProfilesView->setTopLabel(makeTextLabel(*m_talkingPoint));
    if (m_talkingPoint->relevantUsers().isEmpty()) {
        // A reused cell never keeps the discs of the point it showed before.
        m_textWithProfilesView->setBottomView(nullptr);
    } else {
        auto* discs = new HorizontalProfilesView;
        discs->setUsers(m_talkingPoint->relevantUsers());
        // Our views keep their children inside their bounds, so the row is given the discs' extent to show them.
        const double count = double(m_talkingPoint->relevantUsers().size());
        discs->setFrame(QRectF(0, 0, (count - 1) * HorizontalProfilesView::discPitch +
                                         HorizontalProfilesView::discDiameter,
                               HorizontalProfilesView::discDiameter));
        m_textWithProfilesView->setBottomView(discs);
    }
    m_textWithProfilesView->sizeToFit();
    setNeedsLayout();
}

TalkingPointWithProfilesCell* TalkingPointWithProfilesCell::make(const QString& reuseIdentifier)
{
    auto* cell = new TalkingPointWithProfilesCell(reuseIdentifier);
    auto* stack = new LabelAboveViewView(cell->contentView());
    stack->setObjectName(QStringLiteral("textWithProfilesView"));
    cell->setTextWithProfilesView(stack);

    ui::Label* disclosure = CellLabels::add(*cell, QStringLiteral("disclosureLabel"),
                                            ui::Font::systemFont(22, ui::Font::Weight::Light), TovraColor::grey(),
                                            QStringLiteral("›"));
    disclosure->setTextAlignment(ui::TextAlignment::Center);
    cell->m_disclosureLabel = disclosure;

    cell->layoutSubviews();
    return cell;
}

void TalkingPointWithProfilesCell::registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier,
                                                     ui::TableView::SelectionAction onSelect)
{
    tableView.registerPrototype(reuseIdentifier, [reuseIdentifier] { return make(reuseIdentifier); },
                                std::move(onSelect));
}

void TalkingPointWithProfilesCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const QRectF area = bounds();
    // The stack keeps the height its last layout gave it. It is as wide as the text, or as the row of discs
    // where that is wider, up to the cell's edge: our views cut off what lies outside them.
    if (m_textWithProfilesView) {
        const ui::View* discs = m_textWithProfilesView->bottomView();
        const double width = std::min(std::max(area.width() - textWidthReduction, discs ? discs->frame().width() : 0),
                                      area.width() - inset);
        m_textWithProfilesView->setFrame(
            QRectF(inset, verticalMargin, width, m_textWithProfilesView->frame().height()));
    }
    if (m_disclosureLabel)
        m_disclosureLabel->setFrame(QRectF(area.width() - inset - disclosureWidth, 0, disclosureWidth, area.height()));
}
