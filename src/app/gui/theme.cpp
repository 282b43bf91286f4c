/*
 * Carries the theme's colours and border width into Dear ImGui's style. The Ui constructor applies
 * it once, so a later change to the theme shows in that style only after another apply_theme call.
 */
#include "app/gui/theme.h"

#include <imgui.h>

Theme make_theme() { return Theme{}; }

ImVec4 to_imvec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

void apply_theme(const Theme& theme, ImGuiStyle& style) {
  // Zero padding and spacing add no offsets to the positions worked out by ui_detail::place.
  style.WindowPadding = {0, 0};
  style.WindowBorderSize = 0;
  style.WindowRounding = 0;
  style.FrameRounding = 0;
  style.FrameBorderSize = static_cast<float>(theme.border_width);
  style.ItemSpacing = {0, 0};
  style.ItemInnerSpacing = {0, 0};
  style.AntiAliasedFill = true;
  style.Colors[ImGuiCol_WindowBg] = to_imvec4(theme.background);
  style.Colors[ImGuiCol_Text] = to_imvec4(theme.label);
  style.Colors[ImGuiCol_Border] = to_imvec4(theme.border);
  style.Colors[ImGuiCol_FrameBg] = to_imvec4(theme.shape);
  style.Colors[ImGuiCol_TextSelectedBg] = to_imvec4(palette::SELECTION_BLUE);
}
