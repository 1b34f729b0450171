/*
 * Follows a text announced for typing: prepare() puts new text before what remains, advance()
 * moves past each typed character, and charactersToBind() reads ahead from that position.
 */
#include "platform/TypingHint.h"

#include <algorithm>

namespace quillet::platform {

namespace {

// How far ahead in the hint a typed character is looked for.
constexpr std::size_t kLookAhead = 64;
constexpr std::size_t kMaxHint = 16384;

} // namespace

bool keyMayBeMadeFor(char32_t ch) {
    return ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) && ch != 0xFFFD &&
           !(ch >= 0xD800 && ch <= 0xDFFF) && ch <= 0x10FFFF;
}

// Nothing changes when the rest already begins with text; otherwise hint "abcdef" at 2 with text
// "xy" becomes "xycdef" at 0, kept within kMaxHint characters.
void TypingHint::prepare(std::u32string_view text) {
    const std::u32string_view rest = std::u32string_view(m_text).substr(m_at);
    if (rest.starts_with(text))
        return;
    std::u32string hint(text.substr(0, kMaxHint));
    hint.append(rest.substr(0, kMaxHint - hint.size()));
    m_text = std::move(hint);
    m_at = 0;
}

void TypingHint::advance(char32_t ch) {
    // Only kLookAhead characters are searched: a miss leaves the position as it is, and a hit
    // drops every character before it.
    const std::size_t end = std::min(m_text.size(), m_at + kLookAhead);
    for (std::size_t i = m_at; i < end; ++i) {
        if (m_text[i] == ch) {
            m_at = i + 1;
            return;
        }
    }
}

std::vector<char32_t>
TypingHint::charactersToBind(char32_t ch, std::size_t count,
                             const std::function<bool(char32_t)>& needsKey) const {
    // ch always comes first, whatever needsKey says of it.
    std::vector<char32_t> wanted{ch};
    for (std::size_t i = m_at; i < m_text.size() && wanted.size() < count; ++i) {
        const char32_t next = m_text[i];
        if (needsKey(next) && std::find(wanted.begin(), wanted.end(), next) == wanted.end())
            wanted.push_back(next);
    }
    return wanted;
}

} // namespace quillet::platform
