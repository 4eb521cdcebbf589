/*
 * Builds the pieces the composer's scenes reuse: text-row prototypes registered on a table, a
 * static row holding one text field, a navigation scene around a given root scene, and a form's
 * cancel and confirm bar buttons with their keyboard shortcuts. confirmOnReturn reads the right
 * bar button that addFormButtons sets, so it must be called after it. Called first, it finds no
 * button and returns without adding any shortcut.
 */
#include "Storyboard/ComposerRowPrototypes.h"

#include "Helpers/TovraColor.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationItem.h"
#include "ViewControllers/TovraNavigationController.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QShortcut>

void ComposerRowPrototypes::registerTextRow(ui::TableView& table, const QString& reuseIdentifier,
                                            const QString& text, const ui::Color& color, bool selectable,
                                            ui::TableView::SelectionAction onSelect)
{
    // Read once, when the prototype is registered, and captured by value, so cells made later keep
    // this width even if the table is resized.
    const double width = table.frame().width();
    // The factory makes every row of this reuse identifier, and onSelect goes to the table
    // together with the prototype rather than to each cell.
    table.registerPrototype(
        reuseIdentifier,
        [reuseIdentifier, text, color, width, selectable] {
            auto* cell = new ui::TableViewCell(reuseIdentifier);
            cell->setFrame(QRectF(0, 0, width, textRowHeight));
            // The label spans the row minus the inset on each side: in a 375-wide table it sits at
            // x 20 and is 335 wide.
            auto* label = new ui::Label(QRectF(inset, 0, width - 2 * inset, textRowHeight), cell->contentView());
            label->setObjectName(QStringLiteral("textLabel"));
            label->setText(text);
            label->setFont(ui::Font::systemFont(17, ui::Font::Weight::Regular));
            label->setTextColor(color);
            if (!selectable)
                cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
            return cell;
        },
        std::move(onSelect));
}

// The cell has no reuse identifier, and the shown caller puts it in a static section. The field
// comes back through the out-parameter so the caller can hand it to its controller.
ui::TableViewCell* ComposerRowPrototypes::fieldRow(double width, const QString& outletName,
                                                   const QString& placeholder, ui::TextField** field)
{
    auto* cell = new ui::TableViewCell;
    cell->setFrame(QRectF(0, 0, width, fieldRowHeight));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // 10 points of margin above and below, so the field is 64 - 20 = 44 high.
    auto* input = new ui::TextField(QRectF(inset, 10, width - 2 * inset, fieldRowHeight - 20), cell->contentView());
    input->setObjectName(outletName);
    input->setPlaceholder(placeholder);
    input->setFont(ui::Font::systemFont(20, ui::Font::Weight::Light));
    input->setTextColor(TovraColor::darkSlate());
    *field = input;
    return cell;
}

ui::Storyboard::Scene ComposerRowPrototypes::formNavigationScene(const QString& rootScene)
{
    ui::Storyboard::Scene navigation;
    navigation.make = [] { return new TovraNavigationController; };
    // The root screen is instantiated from the board passed to setUp and becomes the only entry on
    // the stack.
    navigation.setUp = [rootScene](ui::ViewController& controller, ui::Storyboard& board) {
        // The cast holds because make above returns a TovraNavigationController.
        static_cast<TovraNavigationController&>(controller).setViewControllers(
            {board.instantiateViewController(rootScene)});
    };
    return navigation;
}

void ComposerRowPrototypes::addFormButtons(ui::ViewController& form, const QString& cancelSegue,
                                           const QString& confirmTitle, const QString& confirmSegue)
{
    ui::NavigationItem* item = form.navigationItem();
    auto* cancel = new ui::BarButtonItem(QStringLiteral("cancel"), &form);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    form.connectSegue(cancel, &ui::BarButtonItem::triggered, cancelSegue);
    item->setLeftBarButtonItem(cancel);
    // Escape cancels the form as its cancel button does.
    new QShortcut(QKeySequence(Qt::Key_Escape), form.view(), cancel, &ui::BarButtonItem::trigger, Qt::WindowShortcut);
    auto* confirm = new ui::BarButtonItem(confirmTitle, &form);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    form.connectSegue(confirm, &ui::BarButtonItem::triggered, confirmSegue);
    item->setRightBarButtonItem(confirm);
}

void ComposerRowPrototypes::confirmOnReturn(ui::ViewController& form)
{
    // A form without a right bar button gets no Return shortcut at all.
    ui::BarButtonItem* confirm = form.navigationItem()->rightBarButtonItem();
    if (!confirm)
        return;
    ui::View* root = form.view();
    // The main Return key and the keypad Enter key each get a shortcut of their own.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut =
            new QShortcut(QKeySequence(key), root, confirm, &ui::BarButtonItem::trigger, Qt::WindowShortcut);
        // A focused button or row takes Return as its own tap ("cancel" cancels); only the form's inputs, or no
        // focus at all, leave it to the form.
        const auto follow = [root, shortcut](QWidget*, QWidget* now) {
            const bool input = qobject_cast<QLineEdit*>(now) || qobject_cast<QAbstractSpinBox*>(now);
            // For example, focus in a line edit of another window disables it, and focus on
            // nothing enables it.
            shortcut->setEnabled(!now || (input && root->isAncestorOf(now)));
        };
        // The shortcut is the connection's context, so the connection ends when the shortcut is
        // destroyed.
        QObject::connect(qApp, &QApplication::focusChanged, shortcut, follow);
        // Run once now so the enabled state matches the current focus before any focus change
        // arrives.
        follow(nullptr, QApplication::focusWidget());
    }
}
