// The text of the generated source as it is built: printf-style pieces
// whose "\n" become CR LF, and the byte lists of the data.
#pragma once

#include <cstdint>
#include <string>

namespace cadenzo {

class SourceText {
public:
    // Appends `text` with every "\n" written as CR LF.
    void Put(const std::string& text);
    [[gnu::format(printf, 2, 3)]] void Print(const char* format, ...);
    // "$%02X" per byte, sixteen to a DC.B line; each line starts with a line
    // end, so the list follows its label on a line of its own.
    void ByteList(const uint8_t* bytes, std::size_t count);
    const std::string& Text() const { return m_strText; }

private:
    std::string m_strText;
};

}  // namespace cadenzo
