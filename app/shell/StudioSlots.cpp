/*
 * Fills StudioSlots with the application's own screens. Most view slots come from viewOf, which
 * turns a widget type's (studio, parent) constructor into a factory that allocates the widget
 * under the given parent. The sheet slot passes its dismiss callback through to CreateZuzaView.
 * The page and prefetch slots point at free functions.
 */
#include "shell/StudioSlots.h"

#include "pages/StudioPages.h"
#include "pages/inspector/StudioInspector.h"
#include "shell/piroom/PiRoom.h"
#include "shell/settings/StudioSettingsView.h"
#include "shell/welcome/CreateZuzaView.h"
#include "shell/welcome/WelcomeView.h"
#include "shell/workspace/StudioSidebar.h"
#include "shell/workspace/WorkspaceToolbar.h"

namespace {
template <typename T> StudioSlots::View viewOf() {
    return [](reelyard::StudioModel& studio, QWidget* parent) -> QWidget* {
        return new T(studio, parent);
    };
}
} // namespace

StudioSlots StudioSlots::standard() {
    StudioSlots screens;
    screens.welcome = viewOf<WelcomeView>();
    screens.createZuza = [](reelyard::StudioModel& studio, std::function<void()> dismiss,
                            QWidget* parent) -> QWidget* {
        return new CreateZuzaView(studio, std::move(dismiss), parent);
    };
    screens.settings = viewOf<StudioSettingsView>();
    screens.sidebar = viewOf<StudioSidebar>();
    screens.toolbar = viewOf<WorkspaceToolbar>();
    screens.page = &makeStudioPage;
    screens.piRoom = viewOf<PiRoom>();
    screens.inspector = viewOf<StudioInspector>();
    screens.ahead = &prefetchStudioPages;
    return screens;
}
