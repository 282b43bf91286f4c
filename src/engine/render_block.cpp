// SidPlayer::render_block: the sequencer and the playback chip, tick by
// tick, into the next audio block.

#include "engine/sid_player.h"
#include "engine/song_cells.h"

namespace {

// Advances the song by one tick: instrument changes, the three voices'
// instrument ticks, the row position and the wrap at the pattern's end.
void sequencer_step(SidPlayer& p) {
  const uint32_t row = row_of(p.row_pos);
  const uint32_t position = p.current_pattern;
  for (uint8_t c = 0; c < VOICES; ++c) {
    const int8_t note = cell_value(note_cell(p.track, position, c, row));
    const int8_t cell = cell_value(patch_cell(p.track, position, c, row));
    InstrumentBank* bank = c < p.instruments.size() ? &p.instruments[c] : nullptr;
    const int8_t note_byte = p.muted[c] ? int8_t{-1} : note;
    if (Instrument* instrument = change_instrument(bank, p.current_patch[c], cell)) {
      instrument->tick(p.tick, c, note_byte, p.sid, p.player_speed);
    }
  }
  ++p.tick;
  p.row_pos += static_cast<uint32_t>(p.tick_scale) * p.row_step;
  if (row_of(p.row_pos) < row) {
    if (p.song_mode) {
      ++p.current_pattern;
      if (p.current_pattern > p.end_pattern) {
        p.current_pattern = p.start_pattern;
        p.reset_instruments();
      }
    } else {
      p.reset_instruments();
    }
  }
}

}  // namespace

uint64_t SidPlayer::render_block() {
  SampleBlock& block = block_writer.write_buffer();
  float* out = block.samples.data();
  const uint64_t capacity = block.samples.size();
  uint64_t n = 0;
  if (block_size > 0) {
    do {
      if (playing) sequencer_step(*this);
      write_filter();
      // Every cycle of the tick runs, even when it yields more samples than
      // the scratch holds (speed 1 on a fast device): the chip keeps time.
      uint32_t cycles = cycles_per_tick(player_speed);
      while (cycles > 0) {
        const SidClockResult r = sid_clock(sid, cycles, sample_buf.data(), sample_buf.size(), 1);
        for (uint32_t i = 0; i < r.samples && n < capacity; ++i) {
          out[n++] = sample_from_chip(sample_buf[i]);
        }
        if (r.cycles_left >= cycles) break;  // no progress: never spin
        cycles = r.cycles_left;
      }
    } while (n < block_size);
  }
  block.count = n;
  block_writer.publish();
  return n;
}
