// The main window: a borderless 927 x 667 window over its background
// picture, with every control at its place. It turns window messages into
// calls on MainController and draws what the controller's views say.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/main_controller.h"
#include "app/win/about_window_win.h"
#include "app/win/controls_win.h"
#include "app/win/window_procedure_win.h"
#include "platform/win/taskbar_win.h"
#include "platform/win/windows_lean.h"
#include <shellapi.h>

namespace tarvex {

class MainWindow final : public MainView,
                         public WorkspaceView,
                         public RunView,
                         public PlayerPanelView {
 public:
  explicit MainWindow(HINSTANCE instance);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The views MainController draws through.
  MainViews Views();
  // Events go to `controller` from now on.
  void Attach(MainController* controller) { controller_ = controller; }
  // The window's taskbar button, for the runs' progress (MainPorts).
  Taskbar& taskbar() { return *taskbar_; }
  // Centres and shows the window.
  void Show();
  // Keys the controller routes (Tab, Space, Enter and the arrows, pressed,
  // repeated and released) before the focused control sees them; true when
  // the message is done with.
  bool PreTranslate(const MSG& msg);

  // The class of the main window, by which a second start finds it.
  static constexpr const char* kClassName = "TarvexMain";

  static void RegisterClasses(HINSTANCE instance);

  // MainView
  void ShowButtonPicture(int id, ButtonPicture picture) override;
  void SetLinkColour(int index, Rgb colour) override;
  void StartWindowDrag() override;
  void Minimise() override;
  void EndProgram() override;

  // WorkspaceView
  void SetBootList(const std::vector<std::string>& entries) override;
  void SelectBoot(int position) override;
  std::string FromText() override;
  std::string ToText() override;
  void ClearSlot(int slot) override;
  void DrawSlot(int slot, const PictureRef& picture) override;
  void DrawGameTexture(int slot, const PictureRef& picture, const std::string& tooltip) override;
  void DrawTaggedSlot(int slot, const PictureRef& picture, const std::string& tag, const std::string& tooltip) override;
  void SetSlotLabel(int slot, const std::string& text) override;

  // RunView
  void SetStatus(const std::string& text) override;
  void SetWindowEnabled(bool enabled) override;

  // PlayerPanelView
  void SetNames(const std::vector<std::string>& names) override;
  void SelectName(int index) override;
  void SetIdLine(const std::string& text) override;
  void SetResults(const std::vector<std::string>& entries) override;
  void SetResultExtentFor(const std::string& text) override;
  void SetSearchText(const std::string& text) override;

 private:
  class Strip final : public BannerStripView {
   public:
    BannerControl control;
    void SetSize(int width, int height) override { control.Resize(width, height); }
    void SetHandCursor(bool hand) override { control.cursor = hand ? handCursor : nullptr; }
    void DrawFade(const PictureRef& outgoing, const PictureRef& incoming, int opacity) override {
      control.Fade(outgoing, incoming, opacity);
    }
    HCURSOR handCursor = nullptr;
  };

  void CreateControls();
  HWND CreateChild(const char* cls, const char* text, DWORD style, const Rect& place, int id, DWORD exStyle = 0);
  void AddTooltip(HWND control, const char* text);
  // A slot's tooltip, also its window text so that screen readers (and the
  // smoke test) can read it.
  void SetSlotTooltip(int slot, const std::string& text);
  friend struct WindowProcedure<MainWindow>;
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void OnCommand(int id, int code);
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
  static LRESULT HandleEdit(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
  std::string TextOf(HWND control) const;
  Focus FocusOf(HWND control) const;
  HWND ControlOf(Focus focus) const;
  // Gives the focus to the control that had it before the window was left.
  void RestoreFocus();
  void OnFocused(Focus focus);
  void OnDropFiles(HDROP drop);
  // Ctrl+V and the context menu's Paste in FROM and TO: the clipboard's
  // text as the key filter lets it in.
  static void PasteFiltered(HWND field);

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  MainController* controller_ = nullptr;
  bool ended_ = false;
  bool restoringFocus_ = false;

  Dib background_;
  HCURSOR hand_ = nullptr;
  HICON iconBig_ = nullptr, iconSmall_ = nullptr;
  HFONT font_ = nullptr, boldFont_ = nullptr, linkFont_ = nullptr, tagFont_ = nullptr;
  HBRUSH inputBrush_ = nullptr;
  HWND tooltip_ = nullptr;

  HWND bootList_ = nullptr, from_ = nullptr, to_ = nullptr;
  HWND names_ = nullptr, search_ = nullptr, results_ = nullptr;
  std::unique_ptr<Label> status_, idLine_;
  std::vector<std::unique_ptr<PictureButton>> buttons_;  // in kImageButtons order
  std::array<std::unique_ptr<Label>, kLinkCount> links_;
  std::array<std::unique_ptr<Slot>, kSlotCount> slots_;
  std::array<std::unique_ptr<Label>, kSlotCount> slotLabels_;
  std::array<bool, kSlotCount> slotInGame_{};  // shows the game's texture or a tagged one, with its tooltip
  Strip left_, right_;
  std::unique_ptr<Win32Taskbar> taskbar_;
};

}  // namespace tarvex
