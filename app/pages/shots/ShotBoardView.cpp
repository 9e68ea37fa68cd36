/*
 * Shows the production plan's shots as a scrolling grid of cards, or an empty stage while the plan
 * has none. Each snapshot first refreshes a compact copy of the shots (`m_cells`) and of the
 * keyframe and clip records (`m_media`) and notes how the records moved, then hands the grid a
 * count and a callback that builds each card's content from those copies. The grid is sized by
 * hand to the viewport width and told which vertical band is on screen, so it can build and place
 * only those cards. Clicks, arrow steps and the model's selection are kept in step through the
 * studio model.
 */
#include "pages/shots/ShotBoardView.h"

#include "components/EmptyStage.h"
#include "model/PathText.h"
#include "pages/kit/ArtifactLookup.h"
#include "pages/kit/ProjectFileAccess.h"
#include "pages/shots/ShotBoardGrid.h"
#include "pages/shots/ShotBoardRules.h"
#include "theme/StudioTheme.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <string_view>
#include <utility>

namespace {

// How many records ahead the loops below ask the cache for, while they compare the current one.
constexpr std::size_t prefetchAhead = 16;

bool isShotMedia(std::string_view kind) {
    // As views, so a kind of another length is told apart without comparing its characters
    // (the board runs this over every record of a reload).
    using namespace std::string_view_literals;
    return kind == "shot-keyframe"sv || kind == "shot-clip"sv;
}

// An absent path becomes an empty string, which the card reads as "no record matched".
QString text(const std::optional<std::filesystem::path>& path) {
    return path ? reelyard::toText(*path) : QString();
}

// Resizes the grid with the viewport and rebuilds the visible band on every resize.
class ViewportWatcher : public QObject {
public:
    ViewportWatcher(QObject* parent, std::function<void()> resized)
        : QObject(parent), m_resized(std::move(resized)) {}

protected:
    // Returns the base result (false), so the viewport still gets and handles its own resize.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            m_resized();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_resized;
};

} // namespace

ShotBoardView::ShotBoardView(reelyard::StudioModel& studio, QWidget* parent,
                             ArtifactImageLoader* loader)
    : QWidget(parent), m_studio(studio), m_emptyPage(new QWidget(this)),
      m_empty(new EmptyStage(
          tr("No shot plan yet"),
          tr("Approve the treatment and preproduction will block the film shot by shot."),
          QStringLiteral("rectangle.stack"), m_emptyPage)),
      m_scroll(new QScrollArea(this)), m_grid(new ShotBoardGrid(nullptr, loader)) {
    // The scroll area's widget is a new parent-less grid; setWidget below takes ownership of it.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Without a plan the page is the empty state alone, filling it.
    auto* emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyLayout->addWidget(m_empty);
    layout->addWidget(m_emptyPage);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // its cards take the keyboard
    // Not resizable: layoutGrid sets the grid's width to the viewport's and its height from
    // heightForWidth, so it never needs a horizontal bar.
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_grid);
    // setWidget turns the fill on; the grid would then count as opaque and never be cleared.
    m_grid->setAutoFillBackground(false);
    // The watcher is parented to the view, which deletes it with the view.
    m_scroll->viewport()->installEventFilter(new ViewportWatcher(this, [this] { layoutGrid(); }));
    // Connected before the hover refresh, so the band the grid shows is already updated when that
    // refresh is queued.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ShotBoardView::syncBand);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Once per burst of wheel steps, after the cards have moved.
        if (!std::exchange(m_hoverRefreshDue, true)) {
            QMetaObject::invokeMethod(this, &ShotBoardView::refreshHover, Qt::QueuedConnection);
        }
    });
    layout->addWidget(m_scroll);
    m_scroll->hide();

    connect(m_grid, &ShotBoardGrid::cardClicked, this, &ShotBoardView::selectCell);
    // The selection follows the keyboard, as it follows a click, and the card comes into view.
    connect(m_grid, &ShotBoardGrid::cardStepped, this, [this](int index) {
        // Scrolled into view first, with the grid's padding above and below, then selected; an
        // index with no card still selects.
        if (ShotCard* card = m_grid->card(index)) {
            m_scroll->ensureWidgetVisible(card, 0, ShotBoardGrid::padding);
        }
        selectCell(index);
    });
    connect(m_grid, &ShotBoardGrid::cardMenuRequested, this, [this](int index, const QPoint& at) {
        if (QMenu* menu = makeMenu(index)) {
            menu->popup(at);
        }
    });
    // Selection from elsewhere (the inspector, a reroll) is mirrored on the grid, and the current
    // one is applied once at construction.
    connect(&studio, &reelyard::StudioModel::selectedShotIdChanged, this,
            [this] { m_grid->setSelectedId(m_studio.selectedShotId()); });
    m_grid->setSelectedId(studio.selectedShotId());
}

// Out-of-range indices are ignored, so a signal that arrives after a reload shrank the plan
// selects nothing.
void ShotBoardView::selectCell(int index) {
    if (index >= 0 && index < int(m_cells.size())) {
        m_studio.setSelectedShotId(QString::fromStdString(m_cells[std::size_t(index)].id));
    }
}

bool ShotBoardView::isShowingEmptyState() const {
    // isHidden rather than isVisible, so the answer holds before the view itself has been shown.
    return !m_emptyPage->isHidden();
}

void ShotBoardView::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    // Static so the reference below can bind to an empty list when the snapshot has no plan.
    static const std::vector<reelbase::ZuzaProductionShot> noShots;
    const auto& shots = snapshot.productionPlan ? snapshot.productionPlan->shots : noShots;
    updateCells(shots);
    // Must run before setCells, since the content callback reads m_mediaChange while the grid
    // rebuilds its cards.
    m_mediaChange = updateMedia(snapshot);

    const bool empty = m_cells.empty();
    m_emptyPage->setVisible(empty);
    m_scroll->setVisible(!empty);
    m_grid->setCells(int(m_cells.size()), [this](int index, const ShotCardContent* shown) {
        return content(index, shown);
    });
    m_mediaChange = MediaChange::replaced; // cards built from now on look at every record
    layoutGrid();
}

void ShotBoardView::updateCells(const std::vector<reelbase::ZuzaProductionShot>& shots) {
    // Compared before copied: a reload usually changes a shot or two of many.
    m_cells.resize(shots.size());
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (i + prefetchAhead < shots.size()) {
            __builtin_prefetch(shots[i + prefetchAhead].purpose.data());
            __builtin_prefetch(shots[i + prefetchAhead].prompt.data());
            __builtin_prefetch(m_cells[i + prefetchAhead].purpose.data());
            __builtin_prefetch(m_cells[i + prefetchAhead].prompt.data());
        }
        const auto& shot = shots[i];
        Cell& cell = m_cells[i];
        if (cell.id != shot.id) {
            cell.id = shot.id;
        }
        if (cell.purpose != shot.purpose) {
            cell.purpose = shot.purpose;
        }
        if (cell.prompt != shot.prompt) {
            cell.prompt = shot.prompt;
        }
        if (cell.transition != shot.transition) {
            cell.transition = shot.transition;
        }
        // Plain numbers, so copied without comparing.
        cell.durationSeconds = shot.durationSeconds;
        cell.take = shot.take;
    }
}

ShotBoardView::MediaChange
ShotBoardView::updateMedia(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    bool replaced = false;
    // A changed project folder makes every path held so far meaningless, so it counts as a
    // replacement.
    if (m_media.root != snapshot.root) {
        m_media.root = snapshot.root;
        replaced = true;
    }
    // Records are appended as the film tools work, so the held list is usually a prefix.
    auto& held = m_media.project.artifacts;
    const std::size_t before = held.size();
    std::size_t kept = 0;
    bool diverged = false;
    const auto& artifacts = snapshot.project.artifacts;
    for (std::size_t i = 0; i < artifacts.size(); ++i) {
        const auto& artifact = artifacts[i];
        // Every path lives in a heap block of its own: asked for a few records ahead, the
        // comparisons below find them in the cache rather than wait for each in turn.
        if (i + prefetchAhead < artifacts.size()) {
            __builtin_prefetch(artifacts[i + prefetchAhead].path.data());
        }
        // Only keyframe and clip records are kept; others are skipped and take no part in the
        // prefix match.
        if (!isShotMedia(artifact.kind)) {
            continue;
        }
        // Both kinds are media kinds, and those differ in length.
        if (!diverged && kept < held.size() && held[kept].kind.size() == artifact.kind.size() &&
            held[kept].path == artifact.path) {
            ++kept;
            continue;
        }
        // At the first mismatch the held list is cut to the matching prefix, and this record and
        // every later one are appended as copies of kind and path only.
        if (!diverged) {
            held.resize(kept);
            diverged = true;
        }
        reelbase::ZuzaArtifact record;
        record.kind = artifact.kind;
        record.path = artifact.path;
        held.push_back(std::move(record));
    }
    // No mismatch: the snapshot held fewer or equal records, so any held tail beyond the match is
    // dropped.
    if (!diverged) {
        held.resize(kept);
    }
    // Held 3, snapshot has the same 3 then 2 new: kept 3, size 5, appended, and m_appended holds
    // the 2 new ones. Snapshot with only the first 2: kept 2 < 3, replaced.
    if (replaced || kept < before) {
        return MediaChange::replaced;
    }
    if (held.size() == before) {
        return MediaChange::none;
    }
    m_appended.root = m_media.root;
    // Only the new tail is copied, so a card's lookup after an append scans just those records.
    m_appended.project.artifacts.assign(held.begin() + std::ptrdiff_t(before), held.end());
    return MediaChange::appended;
}

ShotCardContent ShotBoardView::content(int index, const ShotCardContent* shown) const {
    const Cell& cell = m_cells[std::size_t(index)];
    ShotCardContent content;
    content.index = index;
    content.id = QString::fromStdString(cell.id);
    content.purpose = QString::fromStdString(cell.purpose);
    content.durationSeconds = cell.durationSeconds;
    content.take = cell.take;
    content.transition = QString::fromStdString(cell.transition);
    // Paths from the card's current content are reused only when that card already shows this same
    // shot.
    const bool sameShot = shown && shown->id == content.id;
    if (sameShot && m_mediaChange == MediaChange::none) {
        content.keyframe = shown->keyframe;
        content.clip = shown->clip;
    } else if (sameShot && m_mediaChange == MediaChange::appended) {
        // A newer record wins, so a match among the appended records replaces the shown path;
        // without one the shown path stands.
        const auto keyframe = pages::shotKeyframe(m_appended, cell.id);
        const auto clip = pages::shotClip(m_appended, cell.id);
        content.keyframe = keyframe ? text(keyframe) : shown->keyframe;
        content.clip = clip ? text(clip) : shown->clip;
    } else {
        content.keyframe = text(pages::shotKeyframe(m_media, cell.id));
        content.clip = text(pages::shotClip(m_media, cell.id));
    }
    return content;
}

void ShotBoardView::layoutGrid() {
    const int width = m_scroll->viewport()->width();
    const QSize size(width, m_grid->heightForWidth(width));
    // Resizing only on a real change avoids needless relayouts of the grid; the band is synced
    // either way, since the viewport height may have changed.
    if (m_grid->size() != size) {
        m_grid->resize(size);
    }
    syncBand();
}

void ShotBoardView::syncBand() {
    // A hidden board reports an empty band, so the grid keeps no cards placed while the empty
    // state shows.
    if (m_scroll->isHidden()) {
        m_grid->setVisibleBand(0, 0);
        return;
    }
    // The band is the scroll offset and the viewport height, both in grid coordinates since the
    // grid starts at the viewport's top.
    m_grid->setVisibleBand(m_scroll->verticalScrollBar()->value(), m_scroll->viewport()->height());
}

void ShotBoardView::refreshHover() {
    // Cleared first, so a scroll during the checks below can queue the next refresh.
    m_hoverRefreshDue = false;
    QWidget* viewport = m_scroll->viewport();
    QWindow* window = this->window()->windowHandle();
    // Nothing to hand over when the pointer is elsewhere, a button is held (a drag) or a popup is
    // open.
    if (!window || !viewport->underMouse() || QGuiApplication::mouseButtons() != Qt::NoButton ||
        QApplication::activePopupWidget()) {
        return;
    }
    const QPoint global = QCursor::pos();
    if (!viewport->rect().contains(viewport->mapFromGlobal(global))) {
        return;
    }
    // Qt moves the hover only as the pointer moves: a move where it rests hands it from the
    // card that scrolled away to the one now beneath, through the window's own dispatch.
    QMouseEvent move(QEvent::MouseMove, window->mapFromGlobal(QPointF(global)), QPointF(global),
                     Qt::NoButton, Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &move);
}

QMenu* ShotBoardView::makeMenu(int index) {
    if (index < 0 || index >= int(m_cells.size())) {
        return nullptr;
    }
    // Values only: a reload while the menu is open cannot pull anything out from under it.
    const QString id = QString::fromStdString(m_cells[std::size_t(index)].id);
    const QString prompt = QString::fromStdString(m_cells[std::size_t(index)].prompt);
    // Looked up over every held record, so the menu reflects the newest paths even when a card
    // reused older ones.
    const auto clip = pages::shotClip(m_media, m_cells[std::size_t(index)].id);
    const auto keyframe = pages::shotKeyframe(m_media, m_cells[std::size_t(index)].id);

    // Only one card menu at a time; m_menu is a QPointer and so is null once the last menu closed
    // and deleted itself.
    delete m_menu;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setPalette(Studio::menuPalette());
    for (const pages::ShotMenuItem item :
         pages::shotMenuItems(clip.has_value(), keyframe.has_value())) {
        if (item == pages::ShotMenuItem::divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(pages::shotMenuText(item));
        switch (item) {
        case pages::ShotMenuItem::openClip:
            // The lambdas capture copies of the path, prompt and id, never the cell or record.
            connect(action, &QAction::triggered, this, [this, file = *clip] {
                pages::openProjectFile(m_studio, file, pages::FileUse::open);
            });
            break;
        case pages::ShotMenuItem::showKeyframe:
            connect(action, &QAction::triggered, this, [this, file = *keyframe] {
                pages::openProjectFile(m_studio, file, pages::FileUse::reveal);
            });
            break;
        case pages::ShotMenuItem::copyPrompt:
            connect(action, &QAction::triggered, this,
                    [this, prompt] { m_studio.platformServices().copyToClipboard(prompt); });
            break;
        case pages::ShotMenuItem::reroll:
            connect(action, &QAction::triggered, this, [this, id] {
                // The reroll item selects the shot and opens the inspector rather than acting
                // itself.
                m_studio.setSelectedShotId(id);
                m_studio.setInspectorVisible(true);
            });
            break;
        case pages::ShotMenuItem::divider:
            break;
        }
    }
    m_menu = menu;
    return menu;
}
