/*
 * Edits one new talking point in a text view that holds either the pale example or typed text,
 * told apart only by the text colour. viewDidLoad puts up the example with the caret at its start.
 * textViewShouldChangeText swaps the example out when something is typed and back in when the text
 * would become empty, and on undo it brings back typing that was cleared. textViewDidChange trims
 * typed text to the limit and updates the counter. The creating unwind is allowed only for typed
 * text of 1 to 150 code units, and prepare then appends that text as a TalkingPoint to the
 * talking-points page's meeting.
 */
#include "ViewControllers/Composer/TalkingPointComposerViewController.h"

#include "Model/TalkingPoint.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/TalkingPointsTableViewController.h"

#include <QTextBoundaryFinder>

const QString& TalkingPointComposerViewController::exampleText()
{
    static const QString text =
        QStringLiteral("Example: Coordinate flight logistics for everyone on the Seattle trip next Tuesday.");
    return text;
}

const ui::Color& TalkingPointComposerViewController::exampleColor()
{
    // The pale grey is given as 0–255 components divided down to the 0–1 range the colour takes.
    static const ui::Color color(210.0 / 255.0, 215.0 / 255.0, 220.0 / 255.0, 1.0);
    return color;
}

const ui::Color& TalkingPointComposerViewController::typingColor()
{
    static const ui::Color color = ui::Color::black();
    return color;
}

const QString& TalkingPointComposerViewController::counterSuffix()
{
    static const QString suffix = QStringLiteral(" characters left");
    return suffix;
}

TalkingPointComposerViewController::TalkingPointComposerViewController(QObject* parent)
    : TovraViewController(parent)
{
}

void TalkingPointComposerViewController::viewDidLoad()
{
    TovraViewController::viewDidLoad();
    if (!m_textView)
        return;
    m_textView->setText(exampleText());
    m_textView->setTextColor(exampleColor());
    m_textView->becomeFirstResponder();
    // The caret sits at the start of the example, so the example reads as a hint; whatever is
    // typed replaces all of it through textViewShouldChangeText.
    m_textView->setSelectedRange({0, 0});
    // From here on, every edit passes through textViewShouldChangeText and textViewDidChange.
    m_textView->setDelegate(this);
}

bool TalkingPointComposerViewController::shouldPerformSegue(const QString& identifier, QObject*)
{
    // Cancelling is allowed whatever the text holds.
    if (identifier == segue::cancelComposeTalkingPoint)
        return true;
    if (identifier != segue::unwindFromNewlyCreatedTalkingPoint || !m_textView)
        return false;
    const qsizetype length = m_textView->text().size();
    // The example never passes, because its colour is exampleColor even though its length lies
    // within 1..150. Length counts UTF-16 code units, so one emoji counts 2.
    return m_textView->textColor() == typingColor() && length >= 1 && length <= limit;
}

void TalkingPointComposerViewController::prepare(ui::StoryboardSegue& segue, QObject*)
{
    // shouldPerformSegue has already required typed text of an allowed length before this unwind
    // runs.
    if (segue.identifier() != segue::unwindFromNewlyCreatedTalkingPoint || !m_textView)
        return;
    // If the destination is not the talking-points page, nothing is added; that page redraws
    // itself in newTalkingPointComposed.
    if (auto* page = qobject_cast<TalkingPointsTableViewController*>(segue.destination()))
        page->meeting()->talkingPoints().append(std::make_shared<TalkingPoint>(m_textView->text()));
}

bool TalkingPointComposerViewController::textViewShouldChangeText(ui::TextView* textView, const ui::TextRange& range,
                                                                  const QString& replacement)
{
    // The text as it would read after the edit, built on a copy; e.g. "ab" with range {1,1} and an
    // empty replacement gives "a".
    const QString result = QString(textView->text()).replace(range.location, range.length, replacement);
    const bool example = textView->textColor() == exampleColor();
    // An edit that would empty the text shows the example instead and is refused, since
    // showExample has already set the text. Clearing typed text saves it for undo; emptying the
    // example itself keeps whatever was saved before.
    if (result.isEmpty()) {
        if (!example)
            m_typedBeforeExample = textView->text();
        showExample(*textView);
        return false;
    }
    if (example && textView->isUndoing() && !replacement.isEmpty()) {
        // An undo in the example brings back example text, as example text.
        if (result != m_typedBeforeExample)
            return true;
        // The typing the person cleared comes back as typing.
        textView->setText(result);
        textView->setTextColor(typingColor());
        // The counter follows the restored text, e.g. 12 code units leaves 138.
        showRemaining(limit - result.size());
        return false;
    }
    if (example && !replacement.isEmpty()) {
        // What is typed or pasted replaces the example.
        m_typedBeforeExample.reset();
        textView->setText(QString());
        // From now on the colour marks the text as typing, so textViewDidChange counts it and
        // shouldPerformSegue accepts it.
        textView->setTextColor(typingColor());
    }
    // Deleting part of the example (empty replacement, non-empty result) passes through and stays
    // example-coloured, so it is never counted or saved.
    return true;
}

void TalkingPointComposerViewController::textViewDidChange(ui::TextView* textView)
{
    // Example text is neither counted nor trimmed; the counter keeps what showExample set.
    if (textView->textColor() != typingColor())
        return;
    // e.g. pasting up to 155 code units gives -5 and a cut to 150 characters.
    qsizetype remaining = limit - textView->text().size();
    if (remaining < 0) {
        // Cut at whole characters; with characters of two code units the cut text may still be too long, and
        // the counter then shows how far.
        textView->setText(leadingCharacters(textView->text(), limit));
        // Counted again after the cut, because 150 whole characters can span more than 150 code
        // units.
        remaining = limit - textView->text().size();
    }
    showRemaining(remaining);
}

void TalkingPointComposerViewController::showExample(ui::TextView& textView)
{
    textView.setText(exampleText());
    textView.setTextColor(exampleColor());
    // The counter goes back to the full 150.
    showRemaining(limit);
    textView.setSelectedRange({0, 0});
}

void TalkingPointComposerViewController::showRemaining(qsizetype remaining)
{
    // With no label set, or the label gone, no counter is shown.
    if (m_characterCountLabel)
        m_characterCountLabel->setText(QString::number(remaining) + counterSuffix());
}

QString TalkingPointComposerViewController::leadingCharacters(const QString& text, int count)
{
    // Grapheme boundaries keep a character of several code units (a surrogate pair, combining
    // marks) from being split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    // Each pass moves past one whole character, and end is the code-unit offset after it; e.g.
    // "ab😀c" with count 3 reaches boundaries 1, 2, 4 and gives "ab😀". A count of 0 or less gives
    // "".
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        // When the text has fewer characters than count, no boundary is left, and the whole text
        // is returned.
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}
