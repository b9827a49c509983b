#pragma once
// Adds the interactive run (the main window) and the database-to-database session object
// factory; database readers use the standard date and time text.
//
// The main window lives in the desktop interface, above this layer: it registers a runner that
// runs the window loop and returns the exit status. Without one (a build without the desktop
// interface), an interactive start prints a one-line notice and succeeds.
#include <functional>

#include "app/UDBConvertApp.h"

namespace verrandel {

class TDBToDB : public TDBConvertApp {
public:
    using TGUIRunner = std::function<int(TDBToDB& app)>;
    static constexpr const char* kTitle = "Verrandel";

    using TDBConvertApp::TDBConvertApp;

    static void SetGUIRunner(TGUIRunner runner);

    int RunGUI() override;
    bool UseStandardDateTimeText() const override { return true; }

protected:
    void CreateSessionObjectFactory() override;
};

}  // namespace verrandel
