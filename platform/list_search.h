// Searching a list of texts the way a Windows list box or combo box does
// (LB_FINDSTRING, LB_FINDSTRINGEXACT and their combo-box twins).
#pragma once

#include <string>
#include <vector>

namespace tarvex {

// The position of the first entry equal to `text` (exact) or beginning with
// it (not exact), letter case ignored, or -1. The search begins after
// position `start` (-1: from the top) and wraps around to the top, so every
// entry is looked at once.
int FindInList(const std::vector<std::string>& list, const std::string& text, bool exact, int start);

}  // namespace tarvex
