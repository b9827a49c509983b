#pragma once
// The interactive program: registered with TDBToDB at start-up (static registrar), it creates the
// application object of Qt, the main window over the application's two database sides, and runs
// the window loop until the main window closes.
#include <string>

namespace verrandel {
class TDBToDB;
}

namespace verrandel::ui {

// Why no window can be opened here ("" when one can): no X11 or Wayland display is reachable and
// no other Qt platform is named in QT_QPA_PLATFORM.
std::string GuiUnavailableReason();

// Runs the main window; returns the exit status (0).
int RunMainWindow(TDBToDB& app);

}  // namespace verrandel::ui
