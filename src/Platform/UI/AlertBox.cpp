#include "Platform/UI/AlertBox.h"

#include "Platform/UI/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr double boxWidth = 270;
constexpr double boxCornerRadius = 13;

}  // namespace

AlertBox::AlertBox(const QString& title, const QString& message, QWidget* parent)
    : View(parent)
{
    setObjectName(QStringLiteral("alertBox"));
    setBackgroundColor(Color::fromWhite(0.97));
    setCornerRadius(boxCornerRadius);
    setClipsToBounds(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(4);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(16, 0, 16, 0);
    texts->setSpacing(4);
    column->addLayout(texts);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    titleLabel->setFont(Font::systemFont(17, Font::Weight::Semibold).toQFont());
    auto* messageLabel = new QLabel(message);
    messageLabel->setObjectName(QStringLiteral("alertMessage"));
    messageLabel->setFont(Font::systemFont(13).toQFont());
    for (QLabel* label : {titleLabel, messageLabel}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        label->setVisible(!label->text().isEmpty());
        texts->addWidget(label);
    }
    column->addSpacing(16);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(0);
    column->addLayout(m_buttons);
}

QPushButton* AlertBox::addButton(const QString& title, ButtonKind kind)
{
    auto* button = new QPushButton(title);
    button->setObjectName(QStringLiteral("alertAction:") + title);
    button->setFlat(true);
    button->setMinimumHeight(44);
    const Font::Weight weight = kind == ButtonKind::Emphasised ? Font::Weight::Semibold : Font::Weight::Regular;
    button->setFont(Font::systemFont(17, weight).toQFont());
    const QColor colour = kind == ButtonKind::Destructive ? QColor(255, 59, 48) : Color::systemBlue().toQColor();
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-top: 1px solid #d0d0d0; color: %1; }")
                              .arg(colour.name()));
    m_buttons->addWidget(button);
    return button;
}

void AlertBox::centreIn(const QSizeF& area)
{
    const double height = layout()->heightForWidth(int(boxWidth));
    const double boxHeight = height > 0 ? height : layout()->sizeHint().height();
    setFrame(QRectF((area.width() - boxWidth) / 2, (area.height() - boxHeight) / 2, boxWidth, boxHeight));
}

}  // namespace ui
