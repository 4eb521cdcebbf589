#pragma once

#include "Platform/UI/Color.h"
#include "Support/TemporaryDataFolder.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <iosfwd>
#include <memory>

namespace ui {
class Label;
class TableView;
}

// A phone-sized screen, an address book that may be read, a few known people and a signed-in viewer.
class CellsFixture : public ::testing::Test {
protected:
    CellsFixture();
    ~CellsFixture() override;

    static inline const QString viewer = QStringLiteral("15550100");
    // Known people under these user names.
    static inline const QStringList people = {QStringLiteral("15550101"), QStringLiteral("15550102"),
                                              QStringLiteral("15550103")};

private:
    TemporaryDataFolder m_folder;
    TestScreen m_screen{QSizeF(375, 667)};
    QString m_savedUser;
};

// Registers every prototype of the cells under every identifier the screens use.
void registerCellPrototypes(ui::TableView& table);

// "text" in a colour, for comparing a label at a glance.
struct LabelLook {
    QString text;
    ui::Color color;
    friend bool operator==(const LabelLook&, const LabelLook&) = default;
};
LabelLook lookOf(const ui::Label& label);
std::ostream& operator<<(std::ostream& stream, const LabelLook& look);
