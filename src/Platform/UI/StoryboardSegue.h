#pragma once

#include <QPointer>
#include <QString>

#include <functional>

namespace ui {

class ViewController;

// One transition between two screens, as the source's prepare and the destination's unwind action see it.
class StoryboardSegue {
public:
    enum class Kind {
        // Onto the source's navigation stack (presented when the source has none).
        Push,
        // Presented over the source.
        Modal,
        // Back to a screen on the way the source came.
        Unwind,
    };

    StoryboardSegue(const QString& identifier, Kind kind, ViewController* source, ViewController* destination,
                    std::function<void()> transition = {});

    QString identifier() const { return m_identifier; }
    Kind kind() const { return m_kind; }
    ViewController* source() const { return m_source; }
    ViewController* destination() const { return m_destination; }

    // Runs the transition, once.
    void perform();

private:
    QString m_identifier;
    Kind m_kind;
    QPointer<ViewController> m_source;
    QPointer<ViewController> m_destination;
    std::function<void()> m_transition;
};

}  // namespace ui
