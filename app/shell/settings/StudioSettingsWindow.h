#pragma once

// The settings window: a separate, non-modal window sized to its content (the settings form
// from the settings slot). The application's palette applies; no appearance is forced here.
// Escape and Ctrl+W close it.

#include "shell/StudioSlots.h"

#include <QWidget>

class StudioSettingsWindow : public QWidget {
    Q_OBJECT
public:
    StudioSettingsWindow(reelyard::StudioModel& studio, const StudioSlots::View& content,
                         QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_content = nullptr;
};
