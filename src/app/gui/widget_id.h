#pragma once
// Widget ids. Single ids are made once at start-up; an id list makes its
// missing ids the first time a pass grows it, so every widget of a list keeps
// its id (and the state that goes with it) for the whole run.

#include <cstddef>
#include <cstdint>
#include <vector>

using WidgetId = uint32_t;

// In a placement: the widget set just before. Never a real id.
inline constexpr WidgetId PREVIOUS = 0;

struct IdGenerator {
  WidgetId next = 1;
  WidgetId make() { return next++; }
};

struct IdList {
  std::vector<WidgetId> ids;

  // Makes the missing ids when growing; a list of the same size is unchanged.
  void resize(size_t size, IdGenerator& generator) {
    ids.reserve(size);
    while (ids.size() < size) ids.push_back(generator.make());
    ids.resize(size);
  }
  size_t size() const { return ids.size(); }
  WidgetId operator[](size_t i) const { return ids[i]; }
};
