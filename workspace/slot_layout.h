// Where the 35 texture slots and their number labels sit in the main
// window, in pixels from the client area's top-left corner.
#pragma once

#include <array>

namespace tarvex {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

inline constexpr int kSlotCount = 35;
inline constexpr int kSlotColumns = 7;
inline constexpr int kSlotSize = 88;  // picture area, with a sunken border
inline constexpr int kSlotLabelWidth = 25, kSlotLabelHeight = 17;

struct SlotPlace {
  Rect picture;
  Rect label;    // n(i)
};

namespace slot_layout_detail {
inline constexpr std::array<int, 7> kSlotXRow0{245, 342, 438, 535, 630, 727, 822};
inline constexpr std::array<int, 7> kSlotXOtherRows{246, 343, 439, 536, 631, 728, 823};
inline constexpr std::array<int, 7> kLabelX{246, 342, 438, 534, 630, 726, 822};
inline constexpr std::array<int, 5> kSlotY{61, 173, 285, 397, 509};
inline constexpr std::array<int, 5> kLabelY{45, 157, 269, 381, 493};

constexpr std::array<SlotPlace, kSlotCount> MakePlaces() {
  std::array<SlotPlace, kSlotCount> places{};
  for (int i = 0; i < kSlotCount; ++i) {
    const int row = i / kSlotColumns, col = i % kSlotColumns;
    const int x = row == 0 ? kSlotXRow0[col] : kSlotXOtherRows[col];
    places[i] = {{x, kSlotY[row], kSlotSize, kSlotSize},
                 {kLabelX[col], kLabelY[row], kSlotLabelWidth, kSlotLabelHeight}};
  }
  return places;
}
}  // namespace slot_layout_detail

// Slot i is in row i / 7, column i % 7.
inline constexpr std::array<SlotPlace, kSlotCount> kSlotPlaces = slot_layout_detail::MakePlaces();

// The slot whose picture area holds the point, or -1.
constexpr int SlotAt(int x, int y) {
  for (int i = 0; i < kSlotCount; ++i) {
    const Rect& r = kSlotPlaces[static_cast<std::size_t>(i)].picture;
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return i;
  }
  return -1;
}

}  // namespace tarvex
