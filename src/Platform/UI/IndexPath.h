/*
 * A value holding a section and a row, ordered section first so that paths sort in table order,
 * and declared as a Qt metatype so it can be stored in a QVariant.
 */
#pragma once

#include <QMetaType>
#include <QString>

#include <compare>

namespace ui {

// A row's place in a table: its section and its row within the section.
class IndexPath {
public:
    constexpr IndexPath() = default;
    // The arguments come as row then section, the reverse of the member order and of toString.
    constexpr IndexPath(int row, int section) : m_section(section), m_row(row) {}

    static constexpr IndexPath forRow(int row, int section) { return IndexPath(row, section); }

    constexpr int section() const { return m_section; }
    constexpr int row() const { return m_row; }

    QString toString() const;

    friend constexpr bool operator==(const IndexPath&, const IndexPath&) = default;
    // Sections compare first: [0, 9] sorts before [1, 0].
    friend constexpr auto operator<=>(const IndexPath& a, const IndexPath& b)
    {
        if (auto order = a.m_section <=> b.m_section; order != 0)
            return order;
        return a.m_row <=> b.m_row;
    }

private:
    int m_section = 0;
    int m_row = 0;
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::IndexPath)
