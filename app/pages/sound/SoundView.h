#pragma once

// The sound section: the score prompt with the four sound tiles, then one cue panel per
// planned shot that has any cue. Read-only; a new snapshot updates the panels in place, each
// matched by its position.

#include "components/StudioSnapshotView.h"

#include <reelbase/ZuzaModels.h>

#include <QWidget>

#include <optional>
#include <vector>

class EmptyStage;
class QLabel;
class SoundCuePanel;
class SoundMetricTile;
class StudioPageFrame;
class StudioPanel;

class SoundView : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    explicit SoundView(QWidget* parent = nullptr);

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    StudioPageFrame* frame() const { return m_frame; }
    EmptyStage* emptyStage() const { return m_empty; }
    StudioPanel* scorePanel() const { return m_score; }
    QString scorePrompt() const;
    SoundMetricTile* tile(int index) const { return m_tiles.at(std::size_t(index)); }
    int cuePanelCount() const { return int(m_panels.size()); }
    SoundCuePanel* cuePanel(int index) const { return m_panels.at(std::size_t(index)); }

private:
    StudioPageFrame* m_frame;
    EmptyStage* m_empty;
    StudioPanel* m_score;
    QLabel* m_prompt;
    std::vector<SoundMetricTile*> m_tiles;
    std::vector<SoundCuePanel*> m_panels;
    // What the page shows now, so an unchanged reload touches no widget.
    std::optional<std::optional<reelbase::ZuzaProductionPlan>> m_plan;
    reelbase::ZuzaProof m_proof;
};
