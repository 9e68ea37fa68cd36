#include "shell/StudioSlots.h"

// Each screen plugs in here once its header exists (app/CMakeLists.txt defines REELYARD_HAS_*
// for the headers present), with the constructor shape its slot expects:
// View(StudioModel&, QWidget* parent); CreateZuzaView(StudioModel&, std::function<void()>
// dismiss, QWidget* parent); QWidget* makeStudioPage(StudioModel&, StudioSection, QWidget*)
// from pages/StudioPages.h. Snapshot views also derive from StudioSnapshotView.
#ifdef REELYARD_HAS_WELCOME
#include "shell/WelcomeView.h"
#endif
#ifdef REELYARD_HAS_CREATE_ZUZA
#include "shell/CreateZuzaView.h"
#endif
#ifdef REELYARD_HAS_SETTINGS
#include "shell/StudioSettingsView.h"
#endif
#ifdef REELYARD_HAS_SIDEBAR
#include "shell/StudioSidebar.h"
#endif
#ifdef REELYARD_HAS_TOOLBAR
#include "shell/WorkspaceToolbar.h"
#endif
#ifdef REELYARD_HAS_PI_ROOM
#include "shell/PiRoom.h"
#endif
#ifdef REELYARD_HAS_PAGES
#include "pages/StudioPages.h"
#endif
#ifdef REELYARD_HAS_INSPECTOR
#include "pages/StudioInspector.h"
#endif

namespace {
template <typename T> StudioSlots::View viewOf() {
    return [](reelyard::StudioModel& studio, QWidget* parent) -> QWidget* {
        return new T(studio, parent);
    };
}
} // namespace

StudioSlots StudioSlots::standard() {
    StudioSlots screens;
#ifdef REELYARD_HAS_WELCOME
    screens.welcome = viewOf<WelcomeView>();
#endif
#ifdef REELYARD_HAS_CREATE_ZUZA
    screens.createZuza = [](reelyard::StudioModel& studio, std::function<void()> dismiss,
                            QWidget* parent) -> QWidget* {
        return new CreateZuzaView(studio, std::move(dismiss), parent);
    };
#endif
#ifdef REELYARD_HAS_SETTINGS
    screens.settings = viewOf<StudioSettingsView>();
#endif
#ifdef REELYARD_HAS_SIDEBAR
    screens.sidebar = viewOf<StudioSidebar>();
#endif
#ifdef REELYARD_HAS_TOOLBAR
    screens.toolbar = viewOf<WorkspaceToolbar>();
#endif
#ifdef REELYARD_HAS_PI_ROOM
    screens.piRoom = viewOf<PiRoom>();
#endif
#ifdef REELYARD_HAS_PAGES
    screens.page = &makeStudioPage;
#endif
#ifdef REELYARD_HAS_INSPECTOR
    screens.inspector = viewOf<StudioInspector>();
#endif
    return screens;
}
