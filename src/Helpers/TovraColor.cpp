/*
 * Defines the five named colours from 8-bit RGB channels. Each colour is built once in a
 * function-local static and handed out by reference.
 */
#include "Helpers/TovraColor.h"

namespace {

ui::Color fromChannels(int red, int green, int blue)
{
    // Channels 0 to 255 map to 0 to 1 with full opacity; for example, 151 gives about 0.592.
    return ui::Color(red / 255.0, green / 255.0, blue / 255.0, 1.0);
}

}  // namespace

// Function-local statics: made once, and safely when several threads ask at the same time.
const ui::Color& TovraColor::lightGrey()
{
    static const ui::Color colour = fromChannels(238, 238, 238);
    return colour;
}

const ui::Color& TovraColor::grey()
{
    static const ui::Color colour = fromChannels(151, 151, 151);
    return colour;
}

const ui::Color& TovraColor::lightBlue()
{
    static const ui::Color colour = fromChannels(107, 185, 240);
    return colour;
}

const ui::Color& TovraColor::darkSlate()
{
    static const ui::Color colour = fromChannels(44, 62, 80);
    return colour;
}

const ui::Color& TovraColor::red()
{
    static const ui::Color colour = fromChannels(231, 76, 60);
    return colour;
}
