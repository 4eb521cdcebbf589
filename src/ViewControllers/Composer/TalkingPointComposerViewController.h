#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/TextViewDelegate.h"
#include "ViewControllers/TovraViewController.h"

#include <QPointer>
#include <QString>

#include <optional>

// The editor of one new talking point, of at most 150 UTF-16 code units. Until something is typed it shows an
// example in a pale colour; the colour of the text tells which of the two it holds.
class TalkingPointComposerViewController : public TovraViewController, public ui::TextViewDelegate {
    Q_OBJECT
public:
    static constexpr int limit = 150;
    static const QString& exampleText();
    static const ui::Color& exampleColor();
    static const ui::Color& typingColor();
    static const QString& counterSuffix();

    explicit TalkingPointComposerViewController(QObject* parent = nullptr);

    ui::TextView* textView() const { return m_textView; }
    void setTextView(ui::TextView* textView) { m_textView = textView; }
    ui::Label* characterCountLabel() const { return m_characterCountLabel; }
    void setCharacterCountLabel(ui::Label* label) { m_characterCountLabel = label; }

    void viewDidLoad() override;
    bool shouldPerformSegue(const QString& identifier, QObject* sender) override;
    void prepare(ui::StoryboardSegue& segue, QObject* sender) override;

    void textViewDidChange(ui::TextView* textView) override;
    bool textViewShouldChangeText(ui::TextView* textView, const ui::TextRange& range,
                                  const QString& replacement) override;

    // The first `count` user-perceived characters of a text.
    static QString leadingCharacters(const QString& text, int count);

private:
    void showExample(ui::TextView& textView);
    void showRemaining(qsizetype remaining);

    QPointer<ui::TextView> m_textView;
    QPointer<ui::Label> m_characterCountLabel;
    // What the person had typed when they cleared it back to the example: the undo that brings it back brings
    // the typing back; any other undo in the example only changes the example.
    std::optional<QString> m_typedBeforeExample;
};
