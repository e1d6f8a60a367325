// Where the main window's elements sit, in pixels from the client area's
// top-left corner, for the window code. The texture slots are in
// workspace/slot_layout.h.
#pragma once

#include <array>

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

// Link labels FLB 0 to 5: Arial 9 pt bold, transparent, pointing hand.
inline constexpr Rgb kLinkNormal{200, 255, 0}, kLinkHover{255, 190, 0};
inline constexpr int kLinkCount = 6;
inline constexpr int kLinkY = 619, kLinkHeight = 17;

struct LinkLabel {
  const char* caption;
  int x, width;
};

inline constexpr std::array<LinkLabel, kLinkCount> kLinkLabels{{
    {"> Root", 10, 37},
    {"> Data", 52, 38},
    {"> Help", 96, 38},
    {"> Home", 139, 46},
    {CommunityLinkCaption, 187, 54},
    {"> About", 245, 46},
}};

// Other controls of the main window. Input controls have the light yellow
// background RGB(255, 255, 192).
inline constexpr Rgb kInputBackground{255, 255, 192};
inline constexpr Rect kBootListPlace{14, 73, 126, 196};
inline constexpr Rect kFromPlace{167, 93, 57, 25};   // FROM, initial text "1"
inline constexpr Rect kToPlace{167, 144, 57, 22};    // TO, initial text "101"
inline constexpr Rect kStatusPlace{44, 289, 169, 17};  // the status line: bold, centred, transparent, "Status"
inline constexpr Rect kLeftBannerPlace{8, 640, 200, 20};
inline constexpr Rect kRightBannerPlace{563, 641, 350, 20};

}  // namespace tarvex
