#include "Platform/Backend/TextCache.h"

#include "Platform/Backend/Utf8.h"

namespace backend {

namespace {

// Longer texts (titles, talking points) seldom repeat: a phone number in full international form is 16 characters
// at most. A cache grown to the bound starts again.
constexpr qsizetype longestShared = 16;
constexpr qsizetype mostShared = 8192;

}  // namespace

QString TextCache::text(const char* bytes, qsizetype size)
{
    if (size > longestShared)
        return Utf8::decode(bytes, size);
    if (const auto it = m_texts.constFind(QByteArray::fromRawData(bytes, size)); it != m_texts.cend())
        return *it;
    QString decoded = Utf8::decode(bytes, size);
    if (m_texts.size() >= mostShared)
        m_texts.clear();
    m_texts.insert(QByteArray(bytes, size), decoded);
    return decoded;
}

}  // namespace backend
