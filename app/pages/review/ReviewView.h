#pragma once

// The review section: the playable cut in the cut player (or "No cut yet"), the proof beside
// the review panel that runs the studio review and opens the review package, and the targeted
// rerolls with a Prepare button each. Request rows exist only for the requests in view (a
// project may hold thousands). A new snapshot updates it in place: the same cut file keeps
// playing, the rows are matched by position and only those whose values changed are touched.

#include "components/StudioSnapshotView.h"
#include "pages/review/ReviewPlan.h"

#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace reelyard {
class StudioModel;
}

class CutPlayerView;
class EmptyStage;
class LabelMeasure;
class ProofChecklist;
class ReviewRequestRow;
class StudioButton;
class StudioPageFrame;
class StudioPanel;
class VirtualColumn;

class ReviewView : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    ReviewView(reelyard::StudioModel& studio, QWidget* parent = nullptr);
    ~ReviewView() override;

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;
    // The keyframe of the cut's first shot, which the player shows until the cut's first frame.
    static std::optional<std::filesystem::path>
    firstShotKeyframe(const reelbase::ZuzaWorkspaceSnapshot& snapshot);
    // Decodes that keyframe into the shared cache, when the project has a cut.
    static void prefetch(const reelbase::ZuzaWorkspaceSnapshot& snapshot);

    CutPlayerView* player() const { return m_player; }
    EmptyStage* emptyStage() const { return m_empty; }
    ProofChecklist* checklist() const { return m_checklist; }
    StudioButton* reviewButton() const { return m_review; }
    StudioButton* packageButton() const { return m_package; }
    StudioPanel* rerollsPanel() const { return m_rerolls; }
    int requestRowCount() const { return int(m_rows.size()); }
    // The built row of request `index` after laying out the page, or none while it is out of
    // view.
    ReviewRequestRow* requestRow(int index) const;
    VirtualColumn* requestColumn() const { return m_requests; }
    // The height of request `index`'s row at `width`, from its values alone.
    int requestRowHeight(int index, int width) const;

    // The package by the project-file rule: opened when it is a regular file inside the
    // project folder, otherwise the refusal goes to the studio's alert.
    void openReviewPackage();

private:
    void updateEnabling();
    // A request as stored, with its labels' one-line widths, found when its values change.
    // Its texts are made for the rows built (and the rare measure a fit does not settle).
    struct Request {
        std::string shotId;
        std::string note;
        int shotFit = 0;
        int noteFit = 0;
    };
    void measure(Request& request) const;
    int rowHeight(const Request& request, int width) const;

    reelyard::StudioModel& m_studio;
    StudioPageFrame* m_frame;
    CutPlayerView* m_player;
    EmptyStage* m_empty;
    ProofChecklist* m_checklist;
    StudioButton* m_review;
    StudioButton* m_package;
    StudioPanel* m_rerolls;
    VirtualColumn* m_requests;
    std::vector<Request> m_rows;
    std::size_t m_filled = 0; // rows made from the last snapshot
    struct Measures;
    std::unique_ptr<Measures> m_measures;

    std::filesystem::path m_root;
    std::optional<std::filesystem::path> m_packageLocation;
    bool m_hasCut = false;
};
