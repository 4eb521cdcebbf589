#pragma once

// What an attendee row asks of the page that lists it: the attendees page.
class AttendeeTableViewCellDelegate {
public:
    virtual ~AttendeeTableViewCellDelegate() = default;

    virtual void removeAttendee(int index) = 0;
};
