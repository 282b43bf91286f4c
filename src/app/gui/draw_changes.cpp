/*
 * Flattens a pass's ImGui draw data into bytes and compares them with those of the last drawn
 * pass, so an identical pass can be skipped. DrawChanges carries both buffers between calls.
 */
#include "app/gui/draw_changes.h"

#include <imgui.h>

#include <cstring>

namespace {

template <class T>
void put(std::vector<unsigned char>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

void put_bytes(std::vector<unsigned char>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

bool draw_data_changed(DrawChanges& changes, const ImDrawData& data) {
  std::vector<unsigned char>& out = changes.scratch;
  out.clear();
  put(out, data.DisplayPos);
  put(out, data.DisplaySize);
  put(out, data.FramebufferScale);
  put(out, data.CmdListsCount);
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    // Each size precedes its contents, so that different splits of the same bytes cannot compare
    // equal.
    put(out, list.VtxBuffer.Size);
    put_bytes(out, list.VtxBuffer.Data, sizeof(ImDrawVert) * static_cast<size_t>(list.VtxBuffer.Size));
    put(out, list.IdxBuffer.Size);
    put_bytes(out, list.IdxBuffer.Data, sizeof(ImDrawIdx) * static_cast<size_t>(list.IdxBuffer.Size));
    put(out, list.CmdBuffer.Size);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // Fields are added one by one, which keeps struct padding out of the comparison.
      put(out, cmd.ClipRect);
      put(out, cmd.TextureId);
      put(out, cmd.VtxOffset);
      put(out, cmd.IdxOffset);
      put(out, cmd.ElemCount);
      put(out, cmd.UserCallback);
    }
  }
  if (changes.has_drawn && out == changes.drawn) return false;
  // Swapping avoids a copy and keeps both allocations for later passes.
  std::swap(changes.drawn, changes.scratch);
  changes.has_drawn = true;
  return true;
}
