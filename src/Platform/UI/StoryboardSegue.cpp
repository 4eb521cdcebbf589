/*
 * Holds a segue's identifier, kind, both controllers behind guarded pointers, and the callback
 * that performs it.
 */
#include "Platform/UI/StoryboardSegue.h"

#include "Platform/UI/ViewController.h"

namespace ui {

StoryboardSegue::StoryboardSegue(const QString& identifier, Kind kind, ViewController* source,
                                 ViewController* destination, std::function<void()> transition)
    : m_identifier(identifier)
    , m_kind(kind)
    , m_source(source)
    , m_destination(destination)
    , m_transition(std::move(transition))
{
}

void StoryboardSegue::perform()
{
    // exchange empties the stored transition before calling it, so a second perform, even one made
    // from inside the transition, does nothing.
    if (auto transition = std::exchange(m_transition, {}))
        transition();
}

}  // namespace ui
