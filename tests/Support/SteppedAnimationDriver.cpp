#include "Support/SteppedAnimationDriver.h"

#include <QCoreApplication>

SteppedAnimationDriver::SteppedAnimationDriver()
{
    install();
}

SteppedAnimationDriver::~SteppedAnimationDriver()
{
    uninstall();
}

void SteppedAnimationDriver::advanceBy(int milliseconds)
{
    // Qt lets a just started animation in from the event loop, in two posted hops (the animation's timer, then
    // the timer's own start): both are taken before the time moves.
    for (int hop = 0; hop < 2; ++hop)
        QCoreApplication::sendPostedEvents();
    m_elapsed += milliseconds;
    advance();
}
