// Texts for message boxes that name things, such as boot numbers.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace tarvex {

// The most names one message lists; the rest are counted.
inline constexpr std::size_t kMaxNamesInMessage = 10;

// "175, 187, 300": the names in order, joined by `separator`; past
// kMaxNamesInMessage names the first ten, then " and N more"
// ("1, 2, ..., 10 and 5 more"). Empty for no names.
std::string ListForMessage(const std::vector<std::string>& names, const std::string& separator = ", ");

// The text ending in one full stop: trailing stops and blanks go first
// ("Access denied." does not become "Access denied..").
std::string WithFullStop(std::string text);

// What to do about a write the system refused, by the error's kind, as a
// sentence: a file another program holds (InUse), one that may not be
// written (WriteFailed: read-only, held by another program, or in a folder
// the user may not write to; the system's words say which), a full disk
// (NoSpace); "" for other kinds.
std::string WriteRefusedAdvice(ErrorKind kind);

}  // namespace tarvex
