#pragma once

#include "model/StudioModel.h"

#include <QWidget>

class ExecutableField;
class PiStatusRow;
class QLabel;
class ToolStatusRow;

// The settings window's form: the four executables (written through at once),
// where each one was found, the Pi room's model and the terminal renderer.
class StudioSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit StudioSettingsView(reelyard::StudioModel& studio, QWidget* parent = nullptr);

    ExecutableField* field(int index) const {
        return m_fields[index];
    } // tools, vornline, Pi, Storyreel
    ToolStatusRow* statusRow(int index) const { return m_rows[index]; } // same order
    QLabel* modelLabel() const { return m_model; }
    ToolStatusRow* rendererRow() const { return m_renderer; }

    // Reads the model again (runs on every published change).
    void refresh();

private:
    void showExecutable(int index);

    reelyard::StudioModel& m_studio;
    ExecutableField* m_fields[4] = {};
    ToolStatusRow* m_rows[4] = {};
    QLabel* m_model = nullptr;
    ToolStatusRow* m_renderer = nullptr;
};
