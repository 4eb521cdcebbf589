#include "Platform/Backend/Engine.h"

namespace backend {

Engine::~Engine() = default;

void Engine::releaseThread()
{
}

}  // namespace backend
