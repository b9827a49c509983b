#pragma once
// Adds the interactive run (the main window) and the database-to-database session object
// factory; database readers use the standard date and time text.
//
// The main window lives in the desktop interface, above this layer: it registers a runner that
// runs the window loop and returns the exit status, and a check that says why no window can be
// opened (no display). Without a runner (a build without the desktop interface) an interactive
// start is refused: GUIUnavailableReason says so and main prints the usage.
#include <functional>
#include <string>

#include "app/UDBConvertApp.h"

namespace verrandel {

class TDBToDB : public TDBConvertApp {
public:
    using TGUIRunner = std::function<int(TDBToDB& app)>;
    // "" when a window can be opened, else the reason.
    using TGUIAvailability = std::function<std::string()>;
    static constexpr const char* kTitle = "Verrandel";

    using TDBConvertApp::TDBConvertApp;

    static void SetGUIRunner(TGUIRunner runner, TGUIAvailability availability = {});
    // Why an interactive start cannot open a window: no desktop interface in the build, or the
    // registered check's reason; "" when it can.
    static std::string GUIUnavailableReason();

    int RunGUI() override;
    bool UseStandardDateTimeText() const override { return true; }

protected:
    void CreateSessionObjectFactory() override;
};

}  // namespace verrandel
