#pragma once

// The page of the shots section: the plan's shots as a grid of cards in plan order, or "No shot
// plan yet" while there is no plan or it has no shots. A click selects the shot in the studio
// model, and so do the arrow keys, which move by row and column; each card's menu opens its clip,
// shows its keyframe in the file manager, copies its motion prompt or goes to a reroll. A new
// snapshot updates the page in place: the cards keep their hover and a playing preview, the scroll
// position stays.

#include "components/StudioSnapshotView.h"
#include "model/StudioModel.h"
#include "pages/shots/ShotCard.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class ArtifactImageLoader;
class EmptyStage;
class QScrollArea;
class ShotBoardGrid;

class ShotBoardView : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    explicit ShotBoardView(reelyard::StudioModel& studio, QWidget* parent = nullptr,
                           ArtifactImageLoader* loader = nullptr);

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    bool isShowingEmptyState() const;
    EmptyStage* emptyState() const { return m_empty; }
    QScrollArea* scrollArea() const { return m_scroll; }
    ShotBoardGrid* grid() const { return m_grid; }

    // The menu of the card at `index` as it opens now; owned by the page, deleted on close.
    QMenu* makeMenu(int index);
    // The menu the user opened last, while it is open.
    QMenu* openMenu() const { return m_menu; }

private:
    // A planned shot as the board keeps it.
    struct Cell {
        std::string id;
        std::string purpose;
        std::string prompt;
        double durationSeconds = 0;
        std::int64_t take = 0;
        std::string transition;
    };

    // How the keyframe and clip records moved since the last snapshot.
    enum class MediaChange { none, appended, replaced };

    void selectCell(int index);
    void updateCells(const std::vector<reelbase::ZuzaProductionShot>& shots);
    MediaChange updateMedia(const reelbase::ZuzaWorkspaceSnapshot& snapshot);
    ShotCardContent content(int index, const ShotCardContent* shown) const;
    void layoutGrid();
    void syncBand();
    // The pointer resting while the cards scroll under it: the card now beneath it takes
    // the hover.
    void refreshHover();

    reelyard::StudioModel& m_studio;
    QWidget* m_emptyPage;
    EmptyStage* m_empty;
    QScrollArea* m_scroll;
    ShotBoardGrid* m_grid;
    QPointer<QMenu> m_menu;
    bool m_hoverRefreshDue = false;
    std::vector<Cell> m_cells;
    // The project folder and its keyframe and clip records in stored order; no other record
    // can match their lookups.
    reelbase::ZuzaWorkspaceSnapshot m_media;
    // Since the last snapshot: what changed, and the records appended (a newer record wins, so
    // a card's lookups need only look at those).
    MediaChange m_mediaChange = MediaChange::replaced;
    reelbase::ZuzaWorkspaceSnapshot m_appended;
};
