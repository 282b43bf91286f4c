#pragma once
// The widget-id record: every widget of the GUI by name. Single ids are made
// at start-up in the order of declaration; id lists grow in the pass that
// first sets their widgets.

#include <array>

#include "app/gui/widget_id.h"

struct Ids {
  // Frame.
  WidgetId canvas;
  WidgetId scrollbar;
  // Project bar.
  WidgetId top_anchor;
  WidgetId name_frame;
  WidgetId name_box;
  WidgetId load_button;
  WidgetId save_button;
  WidgetId export_button;
  WidgetId quant_dialer;
  WidgetId sidreset_button;
  WidgetId title_text;
  WidgetId status_text;  // error of the last LOAD, SAVE or EXPORT
  // Instrument selector, scope and envelope.
  WidgetId patch_label;
  WidgetId scope_grid;
  WidgetId scope_plot;
  WidgetId attack_dialer;
  WidgetId decay_dialer;
  WidgetId sustain_dialer;
  WidgetId release_dialer;
  WidgetId hold_dialer;
  WidgetId patch_copy_button;
  WidgetId patch_paste_button;
  IdList patch_buttons;  // 16
  // Slot map and slot clipboard.
  std::array<WidgetId, 4> osc_map_lists;  // one per envelope phase
  WidgetId slot_copy_button;
  WidgetId slot_paste_button;
  IdList slot_toggles;  // 4
  // Oscillator editor rows.
  WidgetId wave_wave_list;
  WidgetId wave_freq_dialer;
  WidgetId wave_ticks_dialer;
  WidgetId wave_ratio_slider;
  WidgetId pitch_wave_list;
  WidgetId pitch_freq_dialer;
  WidgetId pitch_ticks_dialer;
  WidgetId pitch_ratio_slider;
  WidgetId mode_a_list;
  WidgetId note_a_list;
  WidgetId octave_a_list;
  WidgetId mode_b_list;
  WidgetId note_b_list;
  WidgetId octave_b_list;
  WidgetId vibrato_wave_list;
  WidgetId vibrato_freq_dialer;
  WidgetId vibrato_ticks_dialer;
  WidgetId vibrato_ratio_slider;
  WidgetId vibrato_slider;
  WidgetId pulse_wave_list;
  WidgetId pulse_freq_dialer;
  WidgetId pulse_ticks_dialer;
  WidgetId pulse_ratio_slider;
  WidgetId pw1_slider;
  WidgetId pw2_slider;
  IdList wave_a_toggles;  // 4
  IdList wave_b_toggles;  // 4
  // Filter panel.
  WidgetId cutoff_slider;
  WidgetId resonance_slider;
  IdList filter_labels;        // 4
  IdList filter_voice_toggles;  // 3
  IdList filter_type_toggles;   // 3
  // Tempo bar and song order.
  WidgetId tempo_anchor;
  WidgetId speed_dialer;
  WidgetId bpm_dialer;
  WidgetId ticks_dialer;
  WidgetId tick_scale_list;
  WidgetId play_mode_button;
  WidgetId start_dialer;
  WidgetId end_dialer;
  WidgetId ins_button;
  WidgetId del_button;
  WidgetId order_copy_button;
  WidgetId order_paste_button;
  // Pattern editor.
  WidgetId pattern_label;
  WidgetId song_range_box;
  WidgetId pattern_copy_button;
  WidgetId pattern_paste_button;
  WidgetId note_text;
  IdList position_buttons;  // 64
  IdList voice_bars;        // 3
  IdList play_markers;      // 6
  IdList voice_toggles;     // 3
  IdList sequence_lists;    // 6
  IdList cell_toggles;      // 1024, of which 384 are set
  // Keyboard panel.
  WidgetId layout_list;
  IdList piano_keys;  // 96

  // Makes every single id, in the order above; every list starts empty.
  explicit Ids(IdGenerator& generator);
};
