#pragma once

// Turns the event loop until every transition asked for so far has started and ended (animated ones in real
// time), with the layout passes they bring: what the application's own loop does between two taps.
// False when one is still running after a few seconds.
bool letTransitionsRun();
