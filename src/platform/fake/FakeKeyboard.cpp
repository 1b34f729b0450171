/*
 * Models a US layout: keyForCharacter() maps characters to virtual keys with Shift or Ctrl bits,
 * and scanCodeOf() maps virtual keys to fixed scan codes. sendKeyEvent() and setHeldByUser() keep
 * two separate sets of held keys, which isKeyDown() and anyKeyDown() combine.
 */
#include "platform/fake/FakeKeyboard.h"

#include <array>
#include <utility>

namespace quillet::platform {

namespace {

// The punctuation of the US layout: character without Shift, with Shift, virtual key.
struct PunctuationKey {
    char plain;
    char shifted;
    std::uint8_t virtualKey;
    // Returned by scanCodeOf() for this virtual key.
    std::uint8_t scanCode;
};

constexpr std::array<PunctuationKey, 11> kPunctuation{{
    {';', ':', 0xBA, 0x27},
    {'=', '+', 0xBB, 0x0D},
    {',', '<', 0xBC, 0x33},
    {'-', '_', 0xBD, 0x0C},
    {'.', '>', 0xBE, 0x34},
    {'/', '?', 0xBF, 0x35},
    {'`', '~', 0xC0, 0x29},
    {'[', '{', 0xDB, 0x1A},
    {'\\', '|', 0xDC, 0x2B},
    {']', '}', 0xDD, 0x1B},
    {'\'', '"', 0xDE, 0x28},
}};

// Index d holds the character that Shift gives on digit key d.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// Set 1 scan codes of the rows of letters, in alphabetical order.
constexpr std::array<std::uint8_t, 26> kLetterScan{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Pairs of virtual key and scan code, searched after the letters, digits, function keys, numpad
// and punctuation.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 28> kOtherScan{{
    {0x08, 0x0E}, {0x09, 0x0F}, {0x0D, 0x1C}, {0x10, 0x2A}, {0x11, 0x1D}, {0x12, 0x38},
    {0x14, 0x3A}, {0x1B, 0x01}, {0x20, 0x39}, {0x21, 0x49}, {0x22, 0x51}, {0x23, 0x4F},
    {0x24, 0x47}, {0x25, 0x4B}, {0x26, 0x48}, {0x27, 0x4D}, {0x28, 0x50}, {0x2C, 0x54},
    {0x2D, 0x52}, {0x2E, 0x53}, {0x6A, 0x37}, {0x6D, 0x4A}, {0x6B, 0x4E}, {0x90, 0x45},
    {0x91, 0x46}, {0x7A, 0x57}, {0x7B, 0x58}, {0x6E, 0x53},
}};

constexpr std::array<std::uint8_t, 10> kNumpadScan{0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                   0x4C, 0x4D, 0x47, 0x48, 0x49};

} // namespace

void FakeKeyboard::sendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                                std::uint32_t flags) {
    events.append({virtualKey, scanCode, flags});
    // A key-up forgets only an injected key; a key the user holds stays down.
    if (flags & KeyEventKeyUp)
        m_injectedDown.remove(virtualKey);
    else
        m_injectedDown.insert(virtualKey);
}

std::uint16_t FakeKeyboard::keyForCharacter(char32_t ch) {
    // Lower-case letters are their upper-case virtual key without Shift; 'A' gives 0x100 | 0x41 =
    // 0x141.
    if (ch >= 'a' && ch <= 'z')
        return static_cast<std::uint16_t>(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z')
        return static_cast<std::uint16_t>(0x100 | ch);
    if (ch >= '0' && ch <= '9')
        return static_cast<std::uint16_t>(ch);
    // A shifted digit is Shift plus the digit key: '!' is found at d = 1 and gives 0x131.
    for (int d = 0; d < 10; ++d)
        if (ch == static_cast<char32_t>(kShiftedDigits[d]))
            return static_cast<std::uint16_t>(0x100 | ('0' + d));
    for (const auto& key : kPunctuation) {
        if (ch == static_cast<char32_t>(key.plain))
            return key.virtualKey;
        if (ch == static_cast<char32_t>(key.shifted))
            return static_cast<std::uint16_t>(0x100 | key.virtualKey);
    }
    // Checked before the Ctrl range below, so tab, return, backspace and escape come out as their
    // own keys rather than as Ctrl plus a letter.
    switch (ch) {
    case U' ':
        return vk::Space;
    case U'\t':
        return vk::Tab;
    case U'\r':
        return vk::Return;
    case U'\n':
        return 0x200 | vk::Return; // Ctrl+Enter, as the US layout gives it
    case U'\b':
        return vk::Back;
    case 0x1B:
        return vk::Escape;
    default:
        break;
    }
    // The other codes from 1 to 26 are Ctrl plus a letter: 3 gives 0x200 | 'C' = 0x243.
    if (ch >= 1 && ch <= 26)
        return static_cast<std::uint16_t>(0x200 | (ch - 1 + 'A'));
    return 0xFFFF;
}

std::uint32_t FakeKeyboard::scanCodeOf(std::uint8_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return kLetterScan[virtualKey - 'A'];
    // Digits 1 to 9 take consecutive codes: '5' gives 0x02 + 4 = 0x06.
    if (virtualKey >= '1' && virtualKey <= '9')
        return 0x02 + (virtualKey - '1');
    if (virtualKey == '0')
        return 0x0B;
    // F3 (0x72) gives 0x3B + 2 = 0x3D.
    if (virtualKey >= 0x70 && virtualKey <= 0x79) // F1..F10
        return 0x3B + (virtualKey - 0x70);
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return kNumpadScan[virtualKey - 0x60];
    for (const auto& key : kPunctuation)
        if (key.virtualKey == virtualKey)
            return key.scanCode;
    for (const auto& [code, scan] : kOtherScan)
        if (code == virtualKey)
            return scan;
    return 0;
}

bool FakeKeyboard::isKeyDown(std::uint8_t virtualKey) {
    // A key counts as down when it was injected or is held by the user.
    return m_injectedDown.contains(virtualKey) || m_userDown.contains(virtualKey);
}

bool FakeKeyboard::anyKeyDown() {
    return !m_injectedDown.isEmpty() || !m_userDown.isEmpty();
}

QString FakeKeyboard::keyName(std::uint8_t virtualKey) {
    // Punctuation keys are named by their unshifted character; of the other keys only two have
    // names, and every other key gets an empty name.
    for (const auto& key : kPunctuation)
        if (key.virtualKey == virtualKey)
            return QString(QChar(key.plain));
    switch (virtualKey) {
    case 0x6A:
        return QStringLiteral("Num *");
    case 0x14:
        return QStringLiteral("Caps Lock");
    default:
        return {};
    }
}

void FakeKeyboard::setHeldByUser(std::uint8_t virtualKey, bool held) {
    if (held)
        m_userDown.insert(virtualKey);
    else
        m_userDown.remove(virtualKey);
}

} // namespace quillet::platform
