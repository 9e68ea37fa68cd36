#pragma once

// The sound section: the score prompt with the four sound tiles, then one cue panel per
// planned shot that has any cue. Read-only. Cue panels exist only for the shots in view (a
// film may plan thousands); a new snapshot updates in place, touching only the panels whose
// values changed, each matched by its position.

#include "components/StudioSnapshotView.h"
#include "pages/sound/SoundPlan.h"

#include <reelbase/ZuzaModels.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class EmptyStage;
class LabelMeasure;
class SoundCuePanel;
class SoundMetricTile;
class StudioPageFrame;
class StudioPanel;
class VirtualColumn;
class WrappingLabel;

class SoundView : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    explicit SoundView(QWidget* parent = nullptr);
    ~SoundView() override;

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    StudioPageFrame* frame() const { return m_frame; }
    EmptyStage* emptyStage() const { return m_empty; }
    StudioPanel* scorePanel() const { return m_score; }
    QString scorePrompt() const;
    SoundMetricTile* tile(int index) const { return m_tiles.at(std::size_t(index)); }
    int cuePanelCount() const { return m_shown ? int(m_shown->cues.size()) : 0; }
    // What cue panel `index` shows, made from the cues kept for it.
    pages::CuePanel cuePanelValues(int index) const;
    // The built panel of cue panel `index` after laying out the page, or none while it is out
    // of view.
    SoundCuePanel* cuePanel(int index) const;
    VirtualColumn* cueColumn() const { return m_cues; }
    // The height of cue panel `index` at `width`, from its values alone.
    int cuePanelHeight(int index, int width) const;

private:
    // A panel's labels' one-line widths and its rows' time column widths, found when its
    // values change, so a layout pass over every panel adds integers.
    struct PanelFit {
        struct Row {
            int timeWidth = 0;
            int time = 0;
            int title = 0;
            int detail = 0;
        };
        int shot = 0;
        int duration = 0;
        int durationWidth = 0;
        std::vector<Row> rows;
    };
    // What the page shows now, so an unchanged reload touches no widget: of the plan, only
    // what the page reads (a copy of the whole plan, prompts and all, cost each build more
    // than its panels). A panel's texts are made from its cues for the panels built.
    struct ShownCues {
        std::size_t planIndex = 0;
        std::string shotId;
        double durationSeconds = 0;
        std::vector<reelbase::ZuzaDialogueLine> dialogue;
        std::vector<reelbase::ZuzaSoundEffect> soundEffects;
        PanelFit fit;
    };
    struct Shown {
        bool hasPlan = false;
        std::string scorePrompt;
        std::vector<ShownCues> cues; // one a panel, in panel order
        reelbase::ZuzaProof proof;
    };
    PanelFit fit(const ShownCues& cues) const;
    int panelHeight(const ShownCues& cues, int width) const;

    StudioPageFrame* m_frame;
    EmptyStage* m_empty;
    StudioPanel* m_score;
    WrappingLabel* m_prompt;
    std::vector<SoundMetricTile*> m_tiles;
    VirtualColumn* m_cues;
    struct Measures;
    std::unique_ptr<Measures> m_measures;
    std::optional<Shown> m_shown;
};
