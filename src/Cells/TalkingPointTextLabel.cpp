/*
 * Helpers shared by the composer's rows to create, fill and size a wrapping talking-point label;
 * each does nothing when given a null label.
 */
#include "Cells/TalkingPointTextLabel.h"

#include "Cells/CellLabels.h"
#include "Helpers/TovraColor.h"

ui::Label* TalkingPointTextLabel::add(ui::TableViewCell& cell)
{
    ui::Label* label = CellLabels::add(cell, QStringLiteral("talkingPointLabel"),
                                       ui::Font::systemFont(17, ui::Font::Weight::Light), TovraColor::darkSlate(),
                                       QString());
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::Label::LineBreakMode::WordWrapping);
    return label;
}

void TalkingPointTextLabel::show(ui::Label* label, const TalkingPoint* talkingPoint)
{
    if (!label)
        return;
    label->setText(QString());
    if (talkingPoint)
        label->setText(talkingPoint->text());
}

void TalkingPointTextLabel::layOut(ui::Label* label, const QPointF& origin, double width)
{
    if (!label)
        return;
    // The frame starts with height 0, then sizeToFit runs: the label keeps the given width,
    // clamped at zero, and grows to its wrapped text.
    label->setFrame(QRectF(origin, QSizeF(std::max(0.0, width), 0)));
    label->sizeToFit();
}
