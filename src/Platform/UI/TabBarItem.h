#pragma once

#include "Platform/UI/Image.h"

#include <QObject>
#include <QString>

#include <optional>

namespace ui {

// What a tab shows in the tab bar: a title, an image while not selected and one while selected, and a tag.
// The tab bar repaints when any of them changes.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    explicit TabBarItem(QObject* parent = nullptr);
    TabBarItem(const QString& title, std::optional<Image> image, int tag = 0, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // A null image counts as none.
    std::optional<Image> image() const { return m_image; }
    void setImage(std::optional<Image> image);
    std::optional<Image> selectedImage() const { return m_selectedImage; }
    void setSelectedImage(std::optional<Image> image);

    int tag() const { return m_tag; }

signals:
    void changed();

private:
    QString m_title;
    std::optional<Image> m_image;
    std::optional<Image> m_selectedImage;
    int m_tag = 0;
};

}  // namespace ui
