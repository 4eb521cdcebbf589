/*
 * Formats an index path as "[section, row]", with the section first.
 */
#include "Platform/UI/IndexPath.h"

namespace ui {

QString IndexPath::toString() const
{
    return QStringLiteral("[%1, %2]").arg(m_section).arg(m_row);
}

}  // namespace ui
