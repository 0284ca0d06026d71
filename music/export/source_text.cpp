/*
 * Builds the source text in one string. Print formats its piece and hands it to Put, which makes
 * the line ends, while ByteList uses Put only for separators and appends the digits directly.
 */
#include "source_text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace cadenzo {

namespace {

constexpr std::size_t kBytesPerLine = 16;
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

void SourceText::Put(const std::string& text)
{
    for (char c : text) {
        if (c == '\n')
            m_strText += '\r';
        m_strText += c;
    }
}

void SourceText::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // vsnprintf uses up its argument list, so measuring the length needs a copy of its own.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buffer(length > 0 ? static_cast<std::size_t>(length) + 1 : 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    Put(buffer.data());
}

void SourceText::ByteList(const uint8_t* bytes, std::size_t count)
{
    // An empty list appends nothing, not even a line end.
    for (std::size_t j = 0; j < count; ++j) {
        Put(j % kBytesPerLine == 0 ? "\n\t\tDC.B\t" : ",");
        m_strText += '$';
        m_strText += kHexDigits[bytes[j] >> 4];
        m_strText += kHexDigits[bytes[j] & 15];
    }
}

}  // namespace cadenzo
