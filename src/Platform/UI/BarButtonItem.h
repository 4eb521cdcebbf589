#pragma once

#include "Platform/UI/Image.h"

#include <QObject>
#include <QString>

#include <optional>

namespace ui {

// A button of a navigation bar: a title or an image, or one of the platform's system items.
// Tapping it emits triggered().
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class SystemItem { Done, Cancel, Edit, Save, Add };

    explicit BarButtonItem(QObject* parent = nullptr);
    explicit BarButtonItem(const QString& title, QObject* parent = nullptr);
    explicit BarButtonItem(SystemItem item, QObject* parent = nullptr);
    explicit BarButtonItem(const Image& image, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    std::optional<Image> image() const { return m_image; }
    void setImage(std::optional<Image> image);
    std::optional<SystemItem> systemItem() const { return m_systemItem; }
    // The text the bar shows: the title, or the system item's own word.
    QString displayedTitle() const;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // What a tap does: emits triggered() while enabled.
    void trigger();

signals:
    void triggered();
    void changed();

private:
    QString m_title;
    std::optional<Image> m_image;
    std::optional<SystemItem> m_systemItem;
    bool m_enabled = true;
};

}  // namespace ui
