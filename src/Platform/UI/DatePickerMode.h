#pragma once

namespace ui {

// What a date picker picks: a time of day, a day, or both.
enum class DatePickerMode { Time, Date, DateAndTime };

}  // namespace ui
