// Block rendering for each sampling method and the instrument preview,
// against time budgets set in scripts/bench.sh.
// "pct_of_block" is the time per block in percent of the block's duration.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/sid_player.h"

namespace {

constexpr double BLOCK_SECONDS = 0.2;

// A player at 48 kHz whose three voices play a sustained chord: saw, pulse
// and triangle, the pulse voice through the low-pass filter.
std::unique_ptr<SidPlayer> chord_player(uint8_t resampling) {
  auto p = std::make_unique<SidPlayer>(AudioDevice{}, AudioFormat{48000, 2, SampleFormat::F32}, 1, resampling,
                                       true, BLOCK_SECONDS);
  const uint8_t waves[3] = {2, 4, 1};
  const int8_t notes[3] = {45, 52, 57};
  for (uint8_t c = 0; c < 3; ++c) {
    Instrument& instrument = p->instruments[c][0];
    instrument.wave_a.fill(waves[c]);
    instrument.wave_b.fill(waves[c]);
    instrument.pulsewidth_a.fill(0.3);
    instrument.pulsewidth_b.fill(0.6);
    for (int8_t& cell : p->track.sequences[c][0]) cell = notes[c];
  }
  p->filter_routing = 2;
  p->filter_cutoff = 900;
  p->playing = true;
  return p;
}

void BM_RenderBlock(benchmark::State& state) {
  auto p = chord_player(static_cast<uint8_t>(state.range(0)));
  p->render_block();  // past the attack
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(p->render_block());
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["pct_of_block"] =
      100.0 * elapsed.count() / static_cast<double>(state.iterations()) / BLOCK_SECONDS;
}
BENCHMARK(BM_RenderBlock)
    ->ArgName("resampling")
    ->Arg(0)  // fast
    ->Arg(1)  // interpolate
    ->Arg(2)  // resample
    ->Arg(3)  // resample_fast
    ->Unit(benchmark::kMillisecond);

void BM_RenderPreview(benchmark::State& state) {
  auto p = chord_player(0);
  p->selected_channel = 1;
  p->test_note[1] = 48;
  for (auto _ : state) {
    p->render_preview();
    benchmark::DoNotOptimize(p->preview.data());
  }
}
BENCHMARK(BM_RenderPreview)->Unit(benchmark::kMillisecond);

}  // namespace
