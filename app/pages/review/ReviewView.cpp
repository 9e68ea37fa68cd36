/*
 * Lays out the review page and keeps it in step with each workspace snapshot. setSnapshot chooses
 * between the cut and the empty stage, sets the proof and the package button, and compares the
 * stored review requests by position with m_rows. The virtual column calls back for row heights,
 * which come from widths cached by measure together with the shared Measures, and it builds and
 * fills only the rows it needs. Busy changes from the studio model go through updateEnabling,
 * which gates the review button and every built Prepare button.
 */
#include "pages/review/ReviewView.h"

#include "components/EmptyStage.h"
#include "components/ProofChecklist.h"
#include "components/StudioButton.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "media/ArtifactImageLoader.h"
#include "media/CutPlayerView.h"
#include "model/PathText.h"
#include "model/StudioModel.h"
#include "pages/kit/ArtifactLookup.h"
#include "pages/kit/LabelMeasure.h"
#include "pages/kit/ProjectFileAccess.h"
#include "pages/kit/SideBySideRow.h"
#include "pages/kit/VirtualColumn.h"
#include "pages/review/ReviewRequestRow.h"
#include "theme/StudioText.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int playerMinimumHeight = 390;
constexpr int reviewColumnWidth = 320;
constexpr int rowSpacing = 12; // the rerolls panel's
} // namespace

// A hidden row and labels styled as the real ones, to measure rows without building them.
struct ReviewView::Measures {
    // Built once per view: a throwaway row only to read its frame, and unparented labels styled
    // like a row's, handed to LabelMeasure.
    ReviewRequestRow::Frame frame = ReviewRequestRow().frame();
    LabelMeasure shot{ReviewRequestRow::makeShotLabel(nullptr)};
    LabelMeasure note{ReviewRequestRow::makeNoteLabel(nullptr)};
};

ReviewView::ReviewView(reelyard::StudioModel& studio, QWidget* parent)
    : QWidget(parent), m_studio(studio), m_frame(new StudioPageFrame(this)),
      m_player(new CutPlayerView),
      m_empty(new EmptyStage(tr("No cut yet"),
                             tr("A playable cut appears here once production and "
                                "assembly succeed."),
                             QStringLiteral("play.rectangle"))),
      m_checklist(new ProofChecklist), m_review(Studio::primaryButton(tr("Run studio review"))),
      m_package(Studio::secondaryButton(tr("Open review package"))),
      m_rerolls(new StudioPanel(nullptr, rowSpacing)), m_requests(new VirtualColumn(rowSpacing)),
      m_measures(std::make_unique<Measures>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    m_player->setMinimumHeight(playerMinimumHeight);
    m_frame->addRow(m_player);
    m_frame->addRow(m_empty);

    auto* panel = new StudioPanel(nullptr, 14);
    // The panel's width is the text column plus the panel padding on both sides; the Fixed
    // horizontal policy keeps it at that width.
    panel->setFixedWidth(reviewColumnWidth + 2 * Studio::Metrics::panelPadding);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    panel->body()->addWidget(Studio::makePanelTitle(tr("Review"), panel));
    auto* headline = Studio::makeLabel(tr("Machines provide evidence. You lock the picture."),
                                       Studio::font(Studio::TextStyle::Title3, QFont::DemiBold),
                                       Studio::Role::Primary, panel);
    headline->setWordWrap(true);
    panel->body()->addWidget(headline);
    auto* detail = Studio::makeLabel(
        tr("Technical QC, vision inspection, and independent critics run before your approval "
           "is recorded against the cut's hash."),
        Studio::TextStyle::Callout, Studio::Role::Secondary, panel);
    detail->setWordWrap(true);
    panel->body()->addWidget(detail);
    panel->body()->addWidget(m_review, 0, Qt::AlignLeft);
    panel->body()->addWidget(m_package, 0, Qt::AlignLeft);

    m_frame->addRow(new SideBySideRow(m_checklist, panel, SideBySideRow::checklistWidth));

    m_rerolls->body()->addWidget(Studio::makePanelTitle(tr("Targeted rerolls"), m_rerolls));
    m_rerolls->body()->addWidget(m_requests);
    m_rerolls->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The four callbacks give the column a row's height from its cached widths, make a row widget,
    // fill a row for an index, and name the row's Prepare button.
    m_requests->setRows({
        [this](int index, int width) { return rowHeight(m_rows[std::size_t(index)], width); },
        [this](QWidget* host) -> QWidget* {
            auto* widget = new ReviewRequestRow(host);
            // The row's values at the press, not at the time it was made.
            connect(widget, &ReviewRequestRow::prepareRequested, this, [this, widget] {
                m_studio.reroll(QString::fromStdString(widget->row().shotId),
                                QString::fromStdString(widget->row().note));
            });
            return widget;
        },
        [this](QWidget* row, int index) {
            auto* widget = static_cast<ReviewRequestRow*>(row);
            const Request& request = m_rows[std::size_t(index)];
            widget->setRow(pages::rerollRow(request.shotId, request.note));
            // A row built or refilled while busy must start disabled, because updateEnabling
            // reaches only the rows that exist when it runs.
            widget->prepareButton()->setEnabled(!m_studio.isBusy());
        },
        [](QWidget* row) -> QWidget* {
            return static_cast<ReviewRequestRow*>(row)->prepareButton();
        },
    });
    m_frame->addRow(m_rerolls);

    // These stay hidden until a snapshot shows there is no cut, a package is recorded, or there
    // are requests.
    m_empty->hide();
    m_package->hide();
    m_rerolls->hide();

    connect(m_review, &QAbstractButton::clicked, this, [this] { m_studio.review(); });
    connect(m_package, &QAbstractButton::clicked, this, &ReviewView::openReviewPackage);
    connect(&m_studio, &reelyard::StudioModel::isBusyChanged, this, &ReviewView::updateEnabling);
    // With no snapshot yet m_hasCut is false, so the review button starts disabled.
    updateEnabling();
}

void ReviewView::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const std::optional<std::filesystem::path> cut = snapshot.playableCutURL();
    m_hasCut = cut.has_value();
    // The poster is looked up only when there is a cut; otherwise the player is given none.
    m_player->setPoster(m_hasCut ? firstShotKeyframe(snapshot) : std::nullopt);
    m_player->setCut(cut);
    m_player->setVisible(m_hasCut);
    m_empty->setVisible(!m_hasCut);

    m_checklist->setProof(snapshot.project.proof);
    m_root = snapshot.root;
    m_packageLocation = pages::reviewPackageLocation(snapshot);
    m_package->setVisible(m_packageLocation.has_value());
    // A package the record names but the folder lacks (or one the desktop must not be handed)
    // is shown and cannot be pressed; the reason is its tooltip.
    const pages::ProjectFile package =
        m_packageLocation
            ? pages::projectFileForOpening(snapshot.root, *m_packageLocation, pages::FileUse::open)
            : pages::ProjectFile{};
    m_package->setEnabled(package.file.has_value());
    m_package->setToolTip(package.refusal);

    // A reload usually changes a request or two of many: only the requests that differ from
    // the one at the same position are made into rows again.
    const auto& requests = snapshot.project.reviewRequests;
    // changed marks the positions whose values were rewritten, so the column refreshes only those
    // rows.
    std::vector<bool> changed(requests.size());
    // Resizing drops entries past the new count and appends default ones, which the m_filled check
    // then forces to be filled.
    m_rows.resize(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        Request& row = m_rows[i];
        const auto& request = requests[i];
        // Only positions filled from the last snapshot can be reused; e.g. growing from 3 to 5
        // requests always fills indices 3 and 4, even if they happen to match the default entries.
        if (m_filled > i && row.shotId == request.shotId && row.note == request.note) {
            continue;
        }
        row.shotId = request.shotId;
        row.note = request.note;
        measure(row);
        changed[i] = true;
    }
    m_filled = requests.size();
    m_rerolls->setVisible(!m_rows.empty());
    // The column gets the new count with the changed flags, so rows whose values are unchanged are
    // left as they are.
    m_requests->setCount(int(m_rows.size()), &changed);
    // Runs again so the review button reflects whether this snapshot has a cut.
    updateEnabling();
}

std::optional<std::filesystem::path>
ReviewView::firstShotKeyframe(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    // The cut follows the plan's order; without a plan, the project's own list of shots.
    const std::string* id = nullptr;
    if (snapshot.productionPlan && !snapshot.productionPlan->shots.empty()) {
        id = &snapshot.productionPlan->shots.front().id;
    } else if (!snapshot.project.shots.empty()) {
        id = &snapshot.project.shots.front().id;
    }
    // With neither list holding a shot there is no keyframe, and the player gets no poster.
    return id ? pages::shotKeyframe(snapshot, *id) : std::nullopt;
}

void ReviewView::prefetch(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    // Matches setSnapshot, which asks for a poster only when there is a cut.
    if (!snapshot.playableCutURL()) {
        return;
    }
    if (const auto keyframe = firstShotKeyframe(snapshot)) {
        // The completion callback ignores the image; the load is made for the loader's shared
        // cache.
        ArtifactImageLoader::shared().load(
            QFile::decodeName(QByteArray::fromStdString(keyframe->string())),
            ArtifactImageLoader::thumbnailPixels, nullptr, [](const QImage&) {});
    }
}

void ReviewView::updateEnabling() {
    const bool busy = m_studio.isBusy();
    m_review->setEnabled(!busy && m_hasCut);
    // Only built rows are reached here; rows built later take their state in the fill callback.
    for (int i = 0; i < m_requests->count(); ++i) {
        if (auto* row = static_cast<ReviewRequestRow*>(m_requests->row(i))) {
            row->prepareButton()->setEnabled(!busy);
        }
    }
}

ReviewView::~ReviewView() = default;

ReviewRequestRow* ReviewView::requestRow(int index) const {
    // Settling first lets the column lay out and build the rows now in view, so a row just
    // scrolled into view is found.
    m_requests->settle();
    return static_cast<ReviewRequestRow*>(m_requests->row(index));
}

int ReviewView::requestRowHeight(int index, int width) const {
    // at() throws for an index past the stored requests.
    return rowHeight(m_rows.at(std::size_t(index)), width);
}

void ReviewView::measure(Request& request) const {
    Measures& m = *m_measures;
    // The one-line widths are cached per request, so a height can often be found without laying
    // the text out again.
    request.shotFit = m.shot.displayLabelWidth(request.shotId);
    request.noteFit = m.note.oneLineWidth(std::string_view(request.note));
}

int ReviewView::rowHeight(const Request& request, int width) const {
    Measures& m = *m_measures;
    // The text column is the row width less the fixed parts, clamped at zero for rows narrower
    // than those parts.
    const int text = std::max(0, width - m.frame.fixedWidth);
    // The label text is passed as a function, so it is built only when the cached width cannot
    // settle the height.
    const int shot = m.shot.height(request.shotFit, text,
                                   [&] { return StudioText::displayLabel(request.shotId); });
    const int note =
        m.note.height(request.noteFit, text, [&] { return QString::fromStdString(request.note); });
    // e.g. a 20 px shot label, 4 px spacing and a 36 px note give 60, unless the symbol or the
    // button is taller.
    return std::max(m.frame.minimumHeight, shot + m.frame.textSpacing + note);
}

void ReviewView::openReviewPackage() {
    // The button is hidden without a location, but a direct call still ends here.
    if (!m_packageLocation) {
        return;
    }
    pages::openProjectFile(m_studio, *m_packageLocation, pages::FileUse::open);
}
