#pragma once

// The main window: the root view, the menus, minimum 1180 × 760, first shown at 1520 × 940,
// in the dark studio palette. It owns the settings window.

#include "shell/StudioSlots.h"
#include "shell/settings/StudioSettingsWindow.h"

#include <QMainWindow>
#include <QPointer>

class StudioMenus;
class StudioRootView;

class StudioMainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize minimumWindowSize{1180, 760};
    static constexpr QSize defaultWindowSize{1520, 940};

    StudioMainWindow(reelyard::StudioModel& studio, StudioSlots screens, QWidget* parent = nullptr);

    StudioRootView* rootView() const { return m_root; }
    StudioMenus* menus() const { return m_menus; }
    // Opens the settings window, or brings it forward when it is open.
    void showSettings();
    StudioSettingsWindow* settingsWindow() const { return m_settings; }

protected:
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    reelyard::StudioModel& m_studio;
    StudioSlots m_slots;
    StudioRootView* m_root;
    StudioMenus* m_menus;
    QPointer<StudioSettingsWindow> m_settings;
};
