/*
 * Turns a ToolCommand into what a start is given: one unquoted text for Windows, a list for POSIX,
 * and paths within the start limits. Nothing is stored between calls; short names come only from
 * the ShortPathFn passed in, which may give back the long path or nothing.
 */
#include "platform/processes.h"

#include "base/path_text.h"

namespace tarvex {

std::string FolderInArgument(const std::string& folder, const std::string& workingFolder, const ShortPathFn& shortPath) {
  const std::string shortForm = shortPath(folder);
  // A long path handed back unchanged also passes here when it holds no blank.
  if (!shortForm.empty() && shortForm.find(' ') == std::string::npos) return shortForm;
  // A volume without 8.3 names gives the long path back, blanks and all;
  // seen from the tool's working folder the same folder has none.
  const std::string relative = workingFolder.empty() ? std::string() : RelativeFolder(workingFolder, folder);
  if (!relative.empty() && relative.find(' ') == std::string::npos) return relative;
  return shortForm;
}

std::string ArgumentText(const ToolCommand& command, const ShortPathFn& shortPath) {
  std::string text;
  for (const CommandArg& arg : command.args) {
    text += arg.before;
    if (!arg.shortFolder.empty()) text += FolderInArgument(arg.shortFolder, command.folder, shortPath);
    text += arg.text;
  }
  return text;
}

std::string PathToStart(const std::string& path, std::size_t limit, const ShortPathFn& shortPath) {
  // The limit itself is already too long: with 260, a path of 259 stays and one of 260 asks for
  // its short form.
  if (path.size() < limit) return path;
  const std::string shortForm = shortPath(path);
  return shortForm.empty() ? path : shortForm;
}

std::string PathTooLongToStart(const ToolCommand& command, const ShortPathFn& shortPath) {
  // Tested first, so the program is named when both are too long, and by its original path.
  if (PathToStart(command.program, kStartProgramLimit, shortPath).size() >= kStartProgramLimit) return command.program;
  if (PathToStart(command.folder, kStartFolderLimit, shortPath).size() >= kStartFolderLimit) return command.folder;
  return {};
}

std::vector<std::string> ArgumentList(const ToolCommand& command) {
  std::vector<std::string> list;
  for (const CommandArg& arg : command.args) {
    std::string folder = arg.shortFolder;
    // Only the folder is converted; a backslash in the argument's text stays.
    for (char& c : folder)
      if (c == '\\') c = '/';
    list.push_back(folder + arg.text);
  }
  return list;
}

}  // namespace tarvex
