// The program's artwork, drawn by code at start: the main window's
// background with its panels, headings and frames, the image buttons in
// their normal and hover looks, the about box picture, the pointing-hand
// cursor and the program icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/win/dib_win.h"

namespace tarvex {

// Arial in pixel height (9.75 pt is 13 pixels at 96 dots per inch).
HFONT MakeFont(int pixelHeight, bool bold, const char* face = "Arial");

// 927 x 667.
void DrawMainBackground(Dib& canvas);

// A 75 x 22 command picture with its word, or a 19 x 18 close (a cross) or
// minimise (a bar) picture when `word` is "close" or "minimise".
void DrawButtonPicture(Dib& canvas, const std::string& word, bool hover);

// 369 x 286: three logos, the title strip, the rights notice and
// disclaimer, the captions of the version and build labels.
void DrawAboutPicture(Dib& canvas);

// The 32 x 32 monochrome pointing hand, hot spot at 5, 0.
HCURSOR MakeHandCursor(HINSTANCE instance);

// The program icon at the given size (32 or 16), as a window icon.
HICON MakeProgramIcon(int size);

}  // namespace tarvex
