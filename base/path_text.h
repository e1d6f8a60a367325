// Windows paths as text: joining, the last component, and names that stay
// inside the folder they are opened in.
#pragma once

#include <string>

namespace tarvex {

// "folder\name"; just `name` when the folder is empty.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder `to` as seen from the folder `from` ("..\texture\" from
// "C:\Game\QUOR\BOOT\boots\" to "C:\Game\QUOR\BOOT\texture\"), ending in a
// backslash; both are whole Windows paths, written with "\" or "/", their
// components compared with letter case ignored. The empty text when they
// share no drive or root.
std::string RelativeFolder(const std::string& from, const std::string& to);

// The last component of a path written with "\" or "/".
std::string BaseName(const std::string& path);

// A character Windows takes in a file name: no control character and none
// of \ / : * ? " < > |.
bool IsFileNameCharacter(char c);

// True for a name that stays inside its folder: not empty, not "." or "..",
// free of path separators, drive colons, wildcard characters and control
// characters, not ending in a dot or a blank, and no device name such as
// CON or COM1 (which Windows opens whatever the extension).
bool IsPlainFileName(const std::string& name);

}  // namespace tarvex
