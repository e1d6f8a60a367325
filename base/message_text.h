// Texts for message boxes that name things, such as boot numbers.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

// The most names one message lists; the rest are counted.
inline constexpr std::size_t kMaxNamesInMessage = 10;

// "175, 187, 300": the names in order, joined by ", "; past
// kMaxNamesInMessage names the first ten, then " and N more"
// ("1, 2, ..., 10 and 5 more"). Empty for no names.
std::string ListForMessage(const std::vector<std::string>& names);

}  // namespace tarvex
