// Whether the interactive program can open a window, decided before Qt tries to connect.
#include <gtest/gtest.h>

#include "../connect/ScopedEnv.h"
#include "ui/UGuiRunner.h"

namespace verrandel::ui {
namespace {

// Each case sets the three variables that choose and reach a display, then expects either an empty
// reason or one that contains the given text.
TEST(GuiRunnerTest, NoReachableDisplayIsNamedBeforeQtTriesOne) {
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        const char* reasonContains;  // "" when a window can open
    };
    const Case cases[] = {
        {"offscreen", nullptr, nullptr, ""},
        {nullptr, nullptr, nullptr, "no display is available"},
        {nullptr, ":987", nullptr, "the display \":987\" cannot be reached"},
        {"xcb", "not-a-display", nullptr, "cannot be reached"},
        {nullptr, nullptr, "wayland-987", "the display \"wayland-987\" cannot be reached"},
    };
    for (const auto& c : cases) {
        // nullptr means the variable is unset for the case, as opposed to set to an empty string.
        const auto value = [](const char* text) {
            return text == nullptr ? std::nullopt : std::optional<std::string>(text);
        };
        // Declared inside the loop, so each guard ends with its iteration, before the next case
        // sets its own values.
        test::TScopedEnv platform("QT_QPA_PLATFORM", value(c.platform));
        test::TScopedEnv display("DISPLAY", value(c.display));
        test::TScopedEnv wayland("WAYLAND_DISPLAY", value(c.wayland));
        const std::string reason = GuiUnavailableReason();
        // An empty expectation covers the offscreen platform, which needs no display variables at
        // all.
        if (*c.reasonContains == 0) {
            EXPECT_EQ(reason, "") << c.platform;
        } else {
            // Checks for a substring only, so the wording around the display name can change
            // without breaking the case.
            EXPECT_NE(reason.find(c.reasonContains), std::string::npos) << reason;
        }
    }
}

}  // namespace
}  // namespace verrandel::ui
