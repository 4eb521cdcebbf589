#pragma once

class QWidget;

// A person's double click on the middle of the widget: two clicks at that place of its window, with the event loop
// turning between them as it would, so that the second lands on whatever shows there by then.
void doubleClick(QWidget* widget);
