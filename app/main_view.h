// What the main window controller MainController needs from the window: the image
// buttons' pictures, the link labels' colours, the window drag, minimising
// and ending the program.
//
// The window code forwards its events to MainController (main_controller.h) and does what
// these calls say; none of them may call back into the controller.
#pragma once

#include "app/layout.h"

namespace tarvex {

enum class ButtonPicture { Normal, Hover };

class MainView {
 public:
  virtual ~MainView() = default;
  // Shows the normal (NBU) or hover (HBU) picture of image button `id`.
  virtual void ShowButtonPicture(int id, ButtonPicture picture) = 0;
  virtual void SetLinkColour(int index, Rgb colour) = 0;
  // Lets the system move the window with the pointer as if its title bar
  // had been grabbed (ReleaseCapture, then WM_NCLBUTTONDOWN with HTCAPTION).
  virtual void StartWindowDrag() = 0;
  virtual void Minimise() = 0;
  // Ends the program at once: unloads the main window (which releases the
  // picture decoder) and every other window, then quits.
  virtual void EndProgram() = 0;
};

}  // namespace tarvex
