// Where the main window's elements sit, in pixels from the client area's
// top-left corner, for the window code. The texture slots are in
// workspace/slot_layout.h.
#pragma once

#include <array>

#include "banners/banner_strip.h"
#include "base/link_settings.h"
#include "workspace/slot_layout.h"

namespace tarvex {

inline constexpr int kMainWidth = 927, kMainHeight = 667;
inline constexpr const char* kAppTitle = "Tarvex";

// Image buttons by command id. Close and minimise keep the arrow cursor;
// the others show the pointing hand.
inline constexpr int kCloseButton = 0, kImportButton = 1, kViewButton = 2, kBootIdButton = 3, kAddButton = 4, kResetButton = 5,
                     kClearButton = 6, kMinimiseButton = 200;

struct ImageButton {
  int id;
  const char* word;  // drawn on the picture; empty for close and minimise
  Rect place;
  bool handCursor;
  const char* tooltip;
};

inline constexpr std::array<ImageButton, 8> kImageButtons{{
    {kCloseButton, "", {901, 6, 19, 18}, false, ""},
    {kMinimiseButton, "", {877, 6, 19, 18}, false, ""},
    {kImportButton, "IMPORT", {42, 322, 75, 22}, true, ""},
    {kViewButton, "VIEW", {121, 322, 75, 22}, true, ""},
    {kBootIdButton, "BOOT ID", {117, 370, 75, 22}, true, "Click to load player boot ID list"},
    {kAddButton, "ADD", {150, 176, 75, 22}, true, ""},
    {kResetButton, "RESET", {150, 200, 75, 22}, true, ""},
    {kClearButton, "CLEAR", {150, 224, 75, 22}, true, ""},
}};

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The link labels by number, left to right: Arial 9 pt bold, transparent,
// pointing hand.
inline constexpr int kRootLink = 0, kDataLink = 1, kHelpLink = 2, kHomeLink = 3, kCommunityLink = 4, kAboutLink = 5;
inline constexpr int kLinkCount = 6;
inline constexpr Rgb kLinkNormal{200, 255, 0}, kLinkHover{255, 190, 0};
inline constexpr int kLinkY = 619, kLinkHeight = 17;

struct LinkLabel {
  int link;
  const char* caption;
  int x, width;
};

// In link number order.
inline constexpr std::array<LinkLabel, kLinkCount> kLinkLabels{{
    {kRootLink, "> Root", 10, 37},
    {kDataLink, "> Data", 52, 38},
    {kHelpLink, "> Help", 96, 38},
    {kHomeLink, "> Home", 139, 46},
    {kCommunityLink, CommunityLinkCaption, 187, 54},
    {kAboutLink, "> About", 245, 46},
}};
static_assert([] {
  for (int i = 0; i < kLinkCount; ++i)
    if (kLinkLabels[static_cast<std::size_t>(i)].link != i) return false;
  return true;
}());

// Other controls of the main window. Input controls have black text on a
// light yellow background.
inline constexpr Rgb kInputBackground{255, 255, 192}, kInputText{0, 0, 0};
inline constexpr Rect kBootListPlace{14, 73, 126, 196};
inline constexpr Rect kFromPlace{167, 93, 57, 25};   // FROM, initial text "1"
inline constexpr Rect kToPlace{167, 144, 57, 22};    // TO, initial text "101"
inline constexpr Rect kStatusPlace{44, 289, 169, 17};  // the status line: bold, centred, transparent, "Status"
inline constexpr const char* kInitialStatusText = "Status";
inline constexpr Rgb kStatusColour{200, 255, 0};
inline constexpr Rect kLeftBannerPlace{kLeftStripGeometry.x, kLeftStripGeometry.y, kLeftStripGeometry.width,
                                       kLeftStripGeometry.height};
inline constexpr Rect kRightBannerPlace{kRightStripGeometry.x, kRightStripGeometry.y, kRightStripGeometry.width,
                                        kRightStripGeometry.height};

// The slots' number labels: grey until the slot stands for a boot, then
// bold yellow.
inline constexpr Rgb kSlotLabelEmpty{150, 160, 175}, kSlotLabelBoot{255, 255, 0};

// The player panel, down the left column: the name selector (closed, its
// height follows its font: 24 pixels for Arial 9.75 pt on Windows; its list
// drops down kNamesListHeight below it), the ID line (bold, centred, red),
// the search field and the result list.
inline constexpr Rect kNamesPlace{16, 398, 210, 24};
inline constexpr int kNamesListHeight = 200;
inline constexpr Rect kIdLinePlace{16, 427, 209, 22};
inline constexpr Rgb kIdLineColour{255, 40, 40};
inline constexpr Rect kSearchPlace{16, 455, 209, 25};
inline constexpr Rect kResultsPlace{16, 490, 210, 114};

}  // namespace tarvex
