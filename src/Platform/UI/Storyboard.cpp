/*
 * Keeps scenes in a hash by identifier and builds controllers from them. The make function creates
 * each instance, which is tied to this storyboard and its scene identifier before setUp runs, so
 * later layOut and segue lookups can find the scene again. An unknown scene or segue gives null or
 * nullopt rather than failing.
 */
#include "Platform/UI/Storyboard.h"

#include "Platform/UI/ViewController.h"

#include <QtDebug>

namespace ui {

void Storyboard::addScene(const QString& identifier, Scene scene)
{
    m_scenes.insert(identifier, std::move(scene));
}

ViewController* Storyboard::instantiateViewController(const QString& identifier)
{
    const auto found = m_scenes.constFind(identifier);
    // An unknown identifier or a scene without make gives null with a warning; a make that returns
    // null gives null without one.
    if (found == m_scenes.constEnd() || !found->make) {
        qWarning() << "ui::Storyboard: no scene with identifier" << identifier;
        return nullptr;
    }
    ViewController* controller = found->make();
    if (!controller)
        return nullptr;
    // These are set before setUp, so setUp already sees the controller tied to its scene.
    controller->m_storyboard = this;
    controller->m_sceneIdentifier = identifier;
    if (found->setUp)
        found->setUp(*controller, *this);
    return controller;
}

ViewController* Storyboard::instantiateInitialViewController()
{
    return instantiateViewController(m_initialScene);
}

std::optional<Storyboard::Segue> Storyboard::segue(const QString& sceneIdentifier, const QString& identifier) const
{
    const auto found = m_scenes.constFind(sceneIdentifier);
    if (found == m_scenes.constEnd())
        return std::nullopt;
    // When identifiers repeat, the first matching segue in the list wins.
    for (const Segue& segue : found->segues) {
        if (segue.identifier == identifier)
            return segue;
    }
    return std::nullopt;
}

void Storyboard::layOut(ViewController& controller, const QString& sceneIdentifier) const
{
    const auto found = m_scenes.constFind(sceneIdentifier);
    if (found != m_scenes.constEnd() && found->layOut)
        found->layOut(controller);
}

}  // namespace ui
