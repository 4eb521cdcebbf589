#pragma once

#include "Platform/UI/StoryboardSegue.h"
#include "Platform/UI/ViewController.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ui {

// Screens by identifier, as laid out once for the whole application: each scene makes an instance of its class,
// sets it up (tab items, the screens a container holds), builds its view's content and connects its outlets when
// that view loads, and names the segues that leave it.
class Storyboard {
public:
    struct Segue {
        QString identifier;
        StoryboardSegue::Kind kind = StoryboardSegue::Kind::Push;
        // The scene made for a push or modal segue.
        QString destination;
        // The action that an unwind segue looks for on the way back, as in "newMeetingComposed".
        QByteArray unwindAction;
    };

    struct Scene {
        // A new instance of the scene's class.
        std::function<ViewController*()> make;
        // Runs right after make: relationships (a container's screens), items, titles.
        std::function<void(ViewController& controller, Storyboard& storyboard)> setUp;
        // Runs when the instance's view has loaded, before its viewDidLoad: content, outlets, wired controls.
        std::function<void(ViewController& controller)> layOut;
        QList<Segue> segues;
    };

    Storyboard() = default;
    Storyboard(const Storyboard&) = delete;
    Storyboard& operator=(const Storyboard&) = delete;

    // A later scene of the same identifier replaces the earlier one.
    void addScene(const QString& identifier, Scene scene);
    bool hasScene(const QString& identifier) const { return m_scenes.contains(identifier); }
    void setInitialScene(const QString& identifier) { m_initialScene = identifier; }

    // A new instance for each call; none for an unknown identifier. The caller owns it until a container takes it.
    ViewController* instantiateViewController(const QString& identifier);
    ViewController* instantiateInitialViewController();
    template <class T>
    T* instantiate(const QString& identifier)
    {
        ViewController* controller = instantiateViewController(identifier);
        if (auto* typed = qobject_cast<T*>(controller))
            return typed;
        delete controller;
        return nullptr;
    }

    // The segue of that identifier leaving the scene, if any.
    std::optional<Segue> segue(const QString& sceneIdentifier, const QString& identifier) const;
    // Builds an instance's content from its scene (called as its view loads).
    void layOut(ViewController& controller, const QString& sceneIdentifier) const;

private:
    QHash<QString, Scene> m_scenes;
    QString m_initialScene;
};

}  // namespace ui
