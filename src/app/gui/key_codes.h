#pragma once
// The program's key numbering: the window shell's virtual key codes by their
// place in its list of keys.

#include <cstdint>

// Digit keys: 1..9 are 0..8, 0 is 9.
constexpr uint32_t key_digit(int digit) { return digit == 0 ? 9u : static_cast<uint32_t>(digit - 1); }
// Letter keys A..Z are 10..35.
constexpr uint32_t key_letter(char upper) { return 10u + static_cast<uint32_t>(upper - 'A'); }

inline constexpr uint32_t KEY_ESCAPE = 36;
inline constexpr uint32_t KEY_RETURN = 75;
inline constexpr uint32_t KEY_SPACE = 76;
inline constexpr uint32_t KEY_LEFT_SHIFT = 112;
inline constexpr uint32_t KEY_RIGHT_SHIFT = 136;
// A key without a code, and "no key".
inline constexpr uint32_t KEY_NONE = 161;
