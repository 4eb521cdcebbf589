#pragma once

namespace ui {

// How text lines up across a label or input; natural is the writing direction's start (left here).
enum class TextAlignment { Natural, Left, Center, Right, Justified };

}  // namespace ui
