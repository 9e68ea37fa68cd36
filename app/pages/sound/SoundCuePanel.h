#pragma once

// The cues of one planned shot: a header with the shot and its planned duration, then one row
// per dialogue line and per sound effect, matched to the rows it already has by position.

#include "components/StudioPanel.h"
#include "pages/sound/SoundPlan.h"

#include <vector>

class QLabel;
class SoundCueRow;
class WrappingLabel;

class SoundCuePanel : public StudioPanel {
    Q_OBJECT
public:
    static constexpr int rowSpacing = 12;
    static constexpr int headerSpacing = 8; // between the shot and its duration

    explicit SoundCuePanel(QWidget* parent = nullptr);
    // The header's labels, also used to measure a panel without building it.
    static WrappingLabel* makeShotLabel(QWidget* parent);
    static QLabel* makeDurationLabel(QWidget* parent);

    void setPanel(const pages::CuePanel& panel);
    const pages::CuePanel& panel() const { return m_panel; }
    SoundCueRow* rowWidget(int index) const { return m_rows.at(std::size_t(index)); }
    int rowCount() const { return int(m_rows.size()); }

private:
    pages::CuePanel m_panel;
    WrappingLabel* m_shot;
    QLabel* m_duration;
    std::vector<SoundCueRow*> m_rows;
};
