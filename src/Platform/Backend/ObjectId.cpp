/*
 * Makes and checks object identifiers: ten random picks from the 62 letters and digits, and a
 * whole-string match for 10 to 32 such characters.
 */
#include "Platform/Backend/ObjectId.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace backend {

QString ObjectId::make()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    for (int i = 0; i < 10; ++i)
        id.append(alphabet[QRandomGenerator::global()->bounded(int(alphabet.size()))]);
    return id;
}

bool ObjectId::isValid(const QString& text)
{
    // The pattern is anchored, so 9 or 33 characters fail, and every made identifier passes.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{10,32}")));
    return shape.match(text).hasMatch();
}

}  // namespace backend
