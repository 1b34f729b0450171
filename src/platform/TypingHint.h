#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::platform {

// Whether a key may be made for ch: no control character, not the character that stands
// for broken text, and a character of Unicode at all.
bool keyMayBeMadeFor(char32_t ch);

// The text a keyboard has been told is about to be typed, followed as its characters are
// asked for one by one, so that keys for the characters a layout lacks can be made for
// many characters at once.
class TypingHint {
public:
    // text is about to be typed, before whatever was still to come.
    void prepare(std::u32string_view text);
    // ch is being typed: when it is among the next characters, the hint moves past it.
    void advance(char32_t ch);
    // ch and then the next characters of the hint that need a key made, each once, at
    // most count in all.
    std::vector<char32_t> charactersToBind(char32_t ch, std::size_t count,
                                           const std::function<bool(char32_t)>& needsKey) const;

private:
    std::u32string m_text;
    std::size_t m_at = 0; // m_text from here on is still to come
};

} // namespace quillet::platform
