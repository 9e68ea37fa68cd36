#pragma once

// The review section: the playable cut in the cut player (or "No cut yet"), the proof beside
// the review panel that runs the studio review and opens the review package, and the targeted
// rerolls with a Prepare button each. A new snapshot updates it in place: the same cut file
// keeps playing, the rows are matched by position.

#include "components/StudioSnapshotView.h"
#include "pages/review/ReviewPlan.h"

#include <QWidget>

#include <filesystem>
#include <optional>
#include <vector>

namespace reelyard {
class StudioModel;
}

class CutPlayerView;
class EmptyStage;
class ProofChecklist;
class ReviewRequestRow;
class StudioButton;
class StudioPageFrame;
class StudioPanel;

class ReviewView : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    ReviewView(reelyard::StudioModel& studio, QWidget* parent = nullptr);

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    CutPlayerView* player() const { return m_player; }
    EmptyStage* emptyStage() const { return m_empty; }
    ProofChecklist* checklist() const { return m_checklist; }
    StudioButton* reviewButton() const { return m_review; }
    StudioButton* packageButton() const { return m_package; }
    StudioPanel* rerollsPanel() const { return m_rerolls; }
    int requestRowCount() const { return int(m_rows.size()); }
    ReviewRequestRow* requestRow(int index) const { return m_rows.at(std::size_t(index)); }

    // The package by the project-file rule: opened when it is a regular file inside the
    // project folder, otherwise the refusal goes to the studio's alert.
    void openReviewPackage();

private:
    void updateEnabling();

    reelyard::StudioModel& m_studio;
    StudioPageFrame* m_frame;
    CutPlayerView* m_player;
    EmptyStage* m_empty;
    ProofChecklist* m_checklist;
    StudioButton* m_review;
    StudioButton* m_package;
    StudioPanel* m_rerolls;
    std::vector<ReviewRequestRow*> m_rows;

    std::filesystem::path m_root;
    std::optional<std::filesystem::path> m_packageLocation;
    bool m_hasCut = false;
};
