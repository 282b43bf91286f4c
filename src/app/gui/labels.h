#pragma once
// Fixed texts of the GUI's lists and texts; an entry's index is the value it
// stands for.

#include <array>
#include <string_view>

// Waveform 0..5.
inline constexpr std::array<std::string_view, 6> WAVE_NAMES = {"tri", "saw", "rct", "nse", "isw", "sin"};
// NoteMode 0..4.
inline constexpr std::array<std::string_view, 5> MODE_NAMES = {"zro", "inp", "rep", "add", "sub"};
// Semitone 0..11, for the note lists.
inline constexpr std::array<std::string_view, 12> NOTE_NAMES_PADDED = {
    "  C-", "  C#", "  D-", "  D#", "  E-", "  F-", "  F#", "  G-", "  G#", "  A-", "  A#", "  B-"};
// Semitone 0..11, for note texts.
inline constexpr std::array<std::string_view, 12> NOTE_NAMES = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                                "F#", "G-", "G#", "A-", "A#", "B-"};
// Octave 0..7.
inline constexpr std::array<std::string_view, 8> OCTAVE_NAMES = {"0 ", "1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 "};
// Modulation slot 0..3.
inline constexpr std::array<std::string_view, 4> SLOT_NAMES = {" 0 ", " 1 ", " 2 ", " 3 "};
// Keyboard layout 0..2.
inline constexpr std::array<std::string_view, 3> LAYOUT_NAMES = {" off ", "QWERTY", "QWERTZ"};
// Row length list 0..2 (tick_scale 1, 2, 4).
inline constexpr std::array<std::string_view, 3> TICK_SCALE_NAMES = {"1/16", "1/32", "1/64"};
// Sequence number 0..31.
inline constexpr std::array<std::string_view, 32> SEQUENCE_NUMBERS = {
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15",
    "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31"};
