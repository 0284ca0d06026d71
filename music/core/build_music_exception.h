// The one failure type of the converters: it carries the text that the
// pipeline shows to the user.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace cadenzo {

class CBuildMusicException : public std::exception {
public:
    explicit CBuildMusicException(std::string text) : m_strText(std::move(text)) {}
    const std::string& Text() const noexcept { return m_strText; }
    const char* what() const noexcept override { return m_strText.c_str(); }

private:
    std::string m_strText;
};

}  // namespace cadenzo
