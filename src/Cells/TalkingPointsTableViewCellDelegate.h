#pragma once

// What a talking point row asks of the page that lists it: the talking points page.
class TalkingPointsTableViewCellDelegate {
public:
    virtual ~TalkingPointsTableViewCellDelegate() = default;

    virtual void removeTalkingPoint(int index) = 0;
};
