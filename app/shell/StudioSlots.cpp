#include "shell/StudioSlots.h"

// Each screen plugs in here once its header exists, with the constructor shape its slot
// expects: View(StudioModel&, QWidget* parent), CreateZuzaView(StudioModel&,
// std::function<void()> dismiss, QWidget* parent); snapshot views also derive from
// StudioSnapshotView.
#if __has_include("shell/WelcomeView.h")
#include "shell/WelcomeView.h"
#define REELYARD_HAS_WELCOME 1
#endif
#if __has_include("shell/CreateZuzaView.h")
#include "shell/CreateZuzaView.h"
#define REELYARD_HAS_CREATE_ZUZA 1
#endif
#if __has_include("shell/StudioSettingsView.h")
#include "shell/StudioSettingsView.h"
#define REELYARD_HAS_SETTINGS 1
#endif
#if __has_include("shell/StudioSidebar.h")
#include "shell/StudioSidebar.h"
#define REELYARD_HAS_SIDEBAR 1
#endif
#if __has_include("shell/WorkspaceToolbar.h")
#include "shell/WorkspaceToolbar.h"
#define REELYARD_HAS_TOOLBAR 1
#endif
#if __has_include("shell/PiRoom.h")
#include "shell/PiRoom.h"
#define REELYARD_HAS_PI_ROOM 1
#endif
#if __has_include("pages/StudioPages.h")
// StudioPages.h declares: QWidget* makeStudioPage(reelyard::StudioModel&,
// reelyard::StudioSection, QWidget* parent);
#include "pages/StudioPages.h"
#define REELYARD_HAS_PAGES 1
#endif
#if __has_include("pages/StudioInspector.h")
#include "pages/StudioInspector.h"
#define REELYARD_HAS_INSPECTOR 1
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
