#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <QPointer>

#include <functional>

// The send row of the composer's summary page: a paper airplane, grey and disabled while the meeting cannot be
// sent.
class MeetingComposerSummarySendCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit MeetingComposerSummarySendCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~MeetingComposerSummarySendCell() override;

    bool isSendEnabled() const { return m_isSendEnabled; }
    void setIsSendEnabled(bool enabled);
    ui::Button* sendButton() const { return m_sendButton; }
    // Gives the button its two images and the current enabled state.
    void setSendButton(ui::Button* button);

    // The prototype: the button laid out and connected; a tap runs `send`.
    static MeetingComposerSummarySendCell* make(const QString& reuseIdentifier, std::function<void()> send);
    static void registerPrototype(ui::TableView& tableView, std::function<void()> send);

    void layoutSubviews() override;

private:
    bool m_isSendEnabled = false;
    QPointer<ui::Button> m_sendButton;
};
