#pragma once

#include <cstddef>
#include <cstring>

namespace zeltvesk::clap
{
// Copies UTF-8 text into a fixed host buffer: always NUL-terminated, and cut only between whole
// characters, so the host never sees half a code point. Returns false when nothing fits.
inline bool copyUtf8(const char* text, char* buffer, size_t capacity) noexcept
{
    if (buffer == nullptr || capacity == 0)
        return false;

    size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length >= capacity)
    {
        length = capacity - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }

    if (length > 0)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}
}
