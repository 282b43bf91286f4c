#include "engine/song_cells.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ChangeInstrument, ACellNamingAnotherInstrumentEndsTheOldOnesNote) {
  struct Case {
    int8_t playing;
    int8_t cell;
    bool has_bank;
    int8_t playing_after;
    std::optional<int> reset;  // the instrument whose note ended
  };
  for (const Case c : {
           Case{5, 3, true, 3, 5},                // another instrument: the old one ends
           Case{5, 5, true, 5, std::nullopt},     // the same one plays on
           Case{5, -1, true, 5, std::nullopt},    // empty: keep
           Case{5, 16, true, 5, std::nullopt},    // names none: keep
           Case{5, 127, true, 5, std::nullopt},   // likewise
           Case{-1, 3, true, 3, std::nullopt},    // nothing played: nothing to end
           Case{16, 3, true, 3, std::nullopt},    // the old number named none
           Case{5, 3, false, 3, std::nullopt},    // no bank: the number changes all the same
           Case{-1, -1, true, -1, std::nullopt},  // nothing plays, nothing starts
       }) {
    SCOPED_TRACE(testing::Message() << "playing " << int{c.playing} << ", cell " << int{c.cell});
    InstrumentBank bank;
    for (Instrument& i : bank) i.playing = true;
    int8_t playing = c.playing;
    Instrument* now = change_instrument(c.has_bank ? &bank : nullptr, playing, c.cell);
    EXPECT_EQ(playing, c.playing_after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bank[i].playing, c.reset != i) << i;
    const bool names_one = c.has_bank && playing >= 0 && playing < 16;
    EXPECT_EQ(now, names_one ? &bank[playing] : nullptr);
  }
}

}  // namespace
