#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace backend {

// Texts decoded from stored bytes, kept by the thread that reads them: a short text that many objects hold (a
// phone number, a status, a room) becomes one shared string instead of a string of its own in each object, in
// one find and in the next. The texts never go stale, as each is found by its own bytes.
class TextCache {
public:
    // The text of the UTF-8 bytes, as Utf8::decode reads them.
    QString text(const char* bytes, qsizetype size);

private:
    // One text per slot, the slot chosen by a few multiplications of the bytes: a lookup costs less than the
    // decode it saves, where a hash table's hashing cost more. A text that lands on a taken slot replaces it.
    struct Slot {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        qsizetype size = -1;
        QString text;
    };
    std::array<Slot, 4096> m_slots;
};

}  // namespace backend
