/*
 * Defaults for engines that override nothing: always reachable, no error counted as unreachable,
 * probing succeeds, no signed-in acting, nothing to release.
 */
#include "Platform/Backend/Engine.h"

namespace backend {

Engine::~Engine() = default;

bool Engine::isReachable() const
{
    return true;
}

bool Engine::failedToReach(const Error&) const
{
    return false;
}

std::optional<Error> Engine::probe()
{
    return std::nullopt;
}

bool Engine::actsAsSignedInUser() const
{
    return false;
}

void Engine::releaseThread()
{
}

}  // namespace backend
