/*
 * Keeps the toolkit's single animation switch in an atomic flag, so any thread may read or set it.
 */
#include "Platform/UI/Animations.h"

#include <atomic>

namespace ui {

namespace {
std::atomic<bool> animationsEnabled{true};
}  // namespace

bool Animations::enabled()
{
    return animationsEnabled.load();
}

void Animations::setEnabled(bool enabled)
{
    animationsEnabled.store(enabled);
}

}  // namespace ui
