/*
 * Builds the send row: a custom button centred in a cell one button side plus a margin above and
 * below tall. The enabled state is kept in the cell as well as on the button, so setSendButton
 * gives a button attached later the current state and setIsSendEnabled forwards later changes to
 * it. make wires the tap once to the given send callback, and registerPrototype copies that
 * callback into each cell the table makes.
 */
#include "Cells/MeetingComposerSummarySendCell.h"

#include "Platform/UI/Image.h"
#include "Storyboard/StoryboardIdentifiers.h"

namespace {

constexpr double buttonSide = 60;
constexpr double margin = 20;

}  // namespace

MeetingComposerSummarySendCell::MeetingComposerSummarySendCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

MeetingComposerSummarySendCell::~MeetingComposerSummarySendCell() = default;

void MeetingComposerSummarySendCell::setIsSendEnabled(bool enabled)
{
    // Stored even when there is no button, so setSendButton can apply it later.
    m_isSendEnabled = enabled;
    if (m_sendButton)
        m_sendButton->setEnabled(enabled);
}

void MeetingComposerSummarySendCell::setSendButton(ui::Button* button)
{
    m_sendButton = button;
    if (!button)
        return;
    // The second image is what the button shows while disabled, so an unsendable meeting shows the
    // grey airplane.
    button->setImage(ui::Image::named(QStringLiteral("paper_airplane")), ui::Button::State::Normal);
    button->setImage(ui::Image::named(QStringLiteral("paper_airplane_grey")), ui::Button::State::Disabled);
    button->setEnabled(m_isSendEnabled);
}

MeetingComposerSummarySendCell* MeetingComposerSummarySendCell::make(const QString& reuseIdentifier,
                                                                     std::function<void()> send)
{
    auto* cell = new MeetingComposerSummarySendCell(reuseIdentifier);
    cell->setFrame(QRectF(0, 0, cell->frame().width(), buttonSide + 2 * margin));
    auto* button = new ui::Button(ui::Button::Type::Custom, cell->contentView());
    button->setObjectName(QStringLiteral("sendButton"));
    // The cell is the connection's context, so the connection ends when the cell is destroyed.
    QObject::connect(button, &ui::Button::tapped, cell, std::move(send));
    cell->setSendButton(button);
    // No selection highlight; the row acts only through its button.
    cell->setSelectionStyle(SelectionStyle::None);
    cell->layoutSubviews();
    return cell;
}

void MeetingComposerSummarySendCell::registerPrototype(ui::TableView& tableView, std::function<void()> send)
{
    tableView.registerPrototype(cell::meetingComposerSummarySend,
                                [send] { return make(cell::meetingComposerSummarySend, send); });
}

void MeetingComposerSummarySendCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    if (m_sendButton)
        m_sendButton->setFrame(QRectF((bounds().width() - buttonSide) / 2, margin, buttonSide, buttonSide));
}
