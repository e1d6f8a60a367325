// Recording stand-ins for the shell, message box, timer and picture ports,
// for tests in every folder. Each remembers what it was asked to do; the
// message box answers from a script.
#pragma once

#include <deque>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/pictures.h"
#include "platform/shell.h"
#include "platform/timers.h"

namespace tarvex {

class ShellRecorder final : public Shell {
 public:
  struct Launch {
    std::string target;
    std::string argumentText;
    std::string folder;
    ShowMode show = ShowMode::Normal;
    bool operator==(const Launch&) const = default;
  };
  std::vector<Launch> launches;

  void Open(const std::string& target, const std::string& argumentText, const std::string& folder,
            ShowMode show) override {
    launches.push_back({target, argumentText, folder, show});
  }
};

class DialogRecorder final : public Dialogs {
 public:
  struct Shown {
    std::string text;
    MessageIcon icon;
    MessageButtons buttons;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> messages;
  // Runs while a message box is up: what the rest of the program shows meanwhile.
  std::function<void(const Shown&)> onMessage;
  std::deque<MessageAnswer> answers;                // next answers of Message; Ok or Yes when empty
  std::deque<std::optional<std::string>> pickedFiles;  // next single picks of OpenFiles; a cancel when empty
  std::deque<std::vector<std::string>> pickedFileSets;  // taken before pickedFiles: picks of several files
  std::vector<std::string> openFileTitles;
  std::vector<std::vector<FileFilter>> openFileFilters;  // per call
  // Runs while the open dialog is shown: what the user does meanwhile.
  std::function<void()> whileOpen;
  // The next answers of the save-file and folder dialogs; a cancel when
  // empty. Each call is kept.
  std::deque<std::optional<std::string>> savedFiles, pickedFolders;
  struct SaveAsked {
    std::string title;
    std::vector<FileFilter> filters;
    std::string proposedName;
    bool operator==(const SaveAsked&) const = default;
  };
  std::vector<SaveAsked> saveAsked;
  std::vector<std::string> folderTitles;

  // The texts of the messages shown, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages) texts.push_back(m.text);
    return texts;
  }

  MessageAnswer Message(const std::string& text, MessageIcon icon, MessageButtons buttons) override {
    messages.push_back({text, icon, buttons});
    if (onMessage) onMessage(messages.back());
    if (!answers.empty()) {
      MessageAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
  }
  std::vector<std::string> OpenFiles(const std::string& title, const std::vector<FileFilter>& filters) override {
    openFileTitles.push_back(title);
    openFileFilters.push_back(filters);
    if (whileOpen) whileOpen();
    if (!pickedFileSets.empty()) {
      auto set = pickedFileSets.front();
      pickedFileSets.pop_front();
      return set;
    }
    if (pickedFiles.empty()) return {};
    auto f = pickedFiles.front();
    pickedFiles.pop_front();
    if (!f) return {};
    return {*f};
  }
  std::optional<std::string> SaveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                      const std::string& proposedName) override {
    saveAsked.push_back({title, filters, proposedName});
    return Next(savedFiles);
  }
  std::optional<std::string> PickFolder(const std::string& title) override {
    folderTitles.push_back(title);
    return Next(pickedFolders);
  }

 private:
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class MenuRecorder final : public PopupMenus {
 public:
  struct Shown {
    std::vector<MenuItem> items;
    WindowPoint at;
  };
  std::vector<Shown> shown;
  std::deque<int> picks;  // next results of Show; -1 (closed) when empty

  int Show(const std::vector<MenuItem>& items, WindowPoint at) override {
    shown.push_back({items, at});
    if (picks.empty()) return -1;
    const int pick = picks.front();
    picks.pop_front();
    return pick;
  }
};

class TimerRecorder final : public Timers {
 public:
  std::map<int, unsigned> running;  // id -> period
  std::vector<std::pair<int, bool>> calls;  // (id, started) in call order

  void Start(int id, unsigned periodMs) override {
    running[id] = periodMs;
    calls.emplace_back(id, true);
  }
  void Stop(int id) override {
    running.erase(id);
    calls.emplace_back(id, false);
  }
  bool IsRunning(int id) const { return running.count(id) != 0; }
};

class ManualClock final : public Clock {
 public:
  std::uint64_t now = 0;
  std::int64_t utcSeconds = 0;
  std::uint64_t NowMs() override { return now; }
  std::int64_t UtcSeconds() override { return utcSeconds; }
  void SleepMs(unsigned ms) override { now += ms; }
};

// Decodes the paths it was given pictures for (exact path match); every
// other path fails, as a missing or undecodable file does.
class PictureTable final : public PictureDecoder {
 public:
  std::map<std::string, PictureRef> pictures;
  std::vector<std::string> decoded;  // every path asked for, in order

  PictureRef Add(const std::string& path, int width, int height, std::uint32_t fill = 0xFF000000u) {
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    p->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    pictures[path] = p;
    return p;
  }
  Result<PictureRef> Decode(const std::string& path) override {
    decoded.push_back(path);
    auto it = pictures.find(path);
    if (it == pictures.end()) return MakeError(ErrorKind::NotAPicture, path + ": not a picture");
    return it->second;
  }
};

}  // namespace tarvex
