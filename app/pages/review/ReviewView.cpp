#include "pages/review/ReviewView.h"

#include "components/EmptyStage.h"
#include "components/ProofChecklist.h"
#include "components/StudioButton.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "media/CutPlayerView.h"
#include "model/PathText.h"
#include "model/StudioModel.h"
#include "pages/kit/ProjectFileAccess.h"
#include "pages/kit/SideBySideRow.h"
#include "pages/review/ReviewRequestRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int playerMinimumHeight = 390;
constexpr int reviewColumnWidth = 320;
} // namespace

ReviewView::ReviewView(reelyard::StudioModel& studio, QWidget* parent)
    : QWidget(parent), m_studio(studio), m_frame(new StudioPageFrame(this)),
      m_player(new CutPlayerView),
      m_empty(new EmptyStage(tr("No cut yet"),
                             tr("A playable cut appears here once production and "
                                "assembly succeed."),
                             QStringLiteral("play.rectangle"))),
      m_checklist(new ProofChecklist), m_review(Studio::primaryButton(tr("Run studio review"))),
      m_package(Studio::secondaryButton(tr("Open review package"))),
      m_rerolls(new StudioPanel(nullptr, 12)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    m_player->setMinimumHeight(playerMinimumHeight);
    m_frame->addRow(m_player);
    m_frame->addRow(m_empty);

    auto* panel = new StudioPanel(nullptr, 14);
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
    m_rerolls->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_frame->addRow(m_rerolls);

    m_empty->hide();
    m_package->hide();
    m_rerolls->hide();

    connect(m_review, &QAbstractButton::clicked, this, [this] { m_studio.review(); });
    connect(m_package, &QAbstractButton::clicked, this, &ReviewView::openReviewPackage);
    connect(&m_studio, &reelyard::StudioModel::isBusyChanged, this, &ReviewView::updateEnabling);
    updateEnabling();
}

void ReviewView::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const std::optional<std::filesystem::path> cut = snapshot.playableCutURL();
    m_hasCut = cut.has_value();
    m_player->setCut(cut);
    m_player->setVisible(m_hasCut);
    m_empty->setVisible(!m_hasCut);

    m_checklist->setProof(snapshot.project.proof);
    m_root = snapshot.root;
    m_packageLocation = pages::reviewPackageLocation(snapshot);
    m_package->setVisible(m_packageLocation.has_value());

    const std::vector<pages::RerollRow> rows = pages::rerollRows(snapshot.project);
    while (m_rows.size() > rows.size()) {
        delete m_rows.back();
        m_rows.pop_back();
    }
    while (m_rows.size() < rows.size()) {
        auto* widget = new ReviewRequestRow(m_rerolls);
        m_rerolls->body()->addWidget(widget);
        // The row's values at the press, not at the time it was made.
        connect(widget, &ReviewRequestRow::prepareRequested, this, [this, widget] {
            m_studio.reroll(QString::fromStdString(widget->row().shotId),
                            QString::fromStdString(widget->row().note));
        });
        m_rows.push_back(widget);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        m_rows[i]->setRow(rows[i]);
    }
    m_rerolls->setVisible(!rows.empty());
    updateEnabling();
}

void ReviewView::updateEnabling() {
    const bool busy = m_studio.isBusy();
    m_review->setEnabled(!busy && m_hasCut);
    for (ReviewRequestRow* row : m_rows) {
        row->prepareButton()->setEnabled(!busy);
    }
}

void ReviewView::openReviewPackage() {
    if (!m_packageLocation) {
        return;
    }
    pages::openProjectFile(m_studio, *m_packageLocation, pages::FileUse::open);
}
