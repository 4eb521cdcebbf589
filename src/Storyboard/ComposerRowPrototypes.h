#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Storyboard.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/ViewController.h"

#include <QString>

// What the composer's scenes share: a row of text (a tappable one that adds something, or a note), a static row
// holding one text field, and the navigation controller that each of the composer's forms is presented in.
class ComposerRowPrototypes {
public:
    ComposerRowPrototypes() = delete;

    // A row that is not selectable shows no selection; a selectable one runs onSelect, if any, when tapped.
    static void registerTextRow(ui::TableView& table, const QString& reuseIdentifier, const QString& text,
                                const ui::Color& color, bool selectable,
                                ui::TableView::SelectionAction onSelect = {});
    // A row of that width whose field is named after its outlet.
    static ui::TableViewCell* fieldRow(double width, const QString& outletName, const QString& placeholder,
                                       ui::TextField** field);
    // A navigation controller whose only screen is the scene of that identifier.
    static ui::Storyboard::Scene formNavigationScene(const QString& rootScene);
    // The form's two bar buttons: "cancel" on the left and the confirming one on the right, each firing its segue.
    static void addFormButtons(ui::ViewController& form, const QString& cancelSegue, const QString& confirmTitle,
                               const QString& confirmSegue);
    // Return confirms the form as its confirming button does (in a form whose inputs take no new lines), while
    // the focus is in one of its inputs or nowhere.
    static void confirmOnReturn(ui::ViewController& form);

    static constexpr double textRowHeight = 54;
    static constexpr double fieldRowHeight = 64;
    static constexpr double inset = 20;
};
