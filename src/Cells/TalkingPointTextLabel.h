#pragma once

#include "Model/TalkingPoint.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"

#include <memory>

// The wrapping label in which the composer's rows show a talking point's text.
class TalkingPointTextLabel {
public:
    TalkingPointTextLabel() = delete;

    // A label in the cell's content view, named "talkingPointLabel".
    static ui::Label* add(ui::TableViewCell& cell);
    // Clears the label, then shows the point's text when there is a point; nothing when it is not connected.
    static void show(ui::Label* label, const TalkingPoint* talkingPoint);
    // As wide as given and as tall as its wrapped text.
    static void layOut(ui::Label* label, const QPointF& origin, double width);
};
