#pragma once

namespace ui {

// The kind of on-screen keyboard a text input asks for; on a desktop a hint to input methods.
enum class KeyboardType { Default, NumberPad, PhonePad, EmailAddress, DecimalPad };

}  // namespace ui
