#pragma once

#include <QString>

class QWidget;

// Types as a person does, one key every `delayMilliseconds` (the event loop running between them), each key
// to whatever has the focus at that moment: the window when nothing has.
void typeIntoFocus(QWidget* window, const QString& text, int delayMilliseconds = 20);
