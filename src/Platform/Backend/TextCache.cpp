#include "Platform/Backend/TextCache.h"

#include "Platform/Backend/Utf8.h"

#include <cstring>

namespace backend {

namespace {

// Longer texts (titles, talking points) seldom repeat: a phone number in full international form is 16 characters
// at most, and 16 bytes are two words to compare.
constexpr qsizetype longestShared = 16;

}  // namespace

QString TextCache::text(const char* bytes, qsizetype size)
{
    if (size > longestShared)
        return Utf8::decode(bytes, size);
    std::uint64_t words[2] = {0, 0};
    if (size > 0)
        std::memcpy(words, bytes, size_t(size));
    const std::uint64_t mixed = (words[0] * 0x9E3779B97F4A7C15ull) ^ (words[1] * 0xC2B2AE3D27D4EB4Full)
                                ^ (std::uint64_t(size) * 0x165667B19E3779F9ull);
    Slot& slot = m_slots[(mixed ^ (mixed >> 29)) % m_slots.size()];
    if (slot.size == size && slot.head == words[0] && slot.tail == words[1])
        return slot.text;
    slot.head = words[0];
    slot.tail = words[1];
    slot.size = size;
    slot.text = Utf8::decode(bytes, size);
    return slot.text;
}

}  // namespace backend
