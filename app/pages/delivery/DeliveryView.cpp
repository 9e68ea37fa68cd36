/*
 * Shows the delivery page: a panel with the headline, a fixed explanation and a proof dial, then a
 * row pairing the proof checklist with the Storyreel panel, whose Verify and Push buttons call the
 * studio model. setSnapshot updates the headline, dial and checklist, and records whether a
 * production plan exists. updateFromStudio derives the buttons' state and the two receipt lines
 * from that flag and the model. It runs on construction, on each snapshot, and whenever the
 * model's busy state or either receipt changes.
 */
#include "pages/delivery/DeliveryView.h"

#include "components/ProofChecklist.h"
#include "components/ProofDial.h"
#include "components/StudioButton.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"
#include "model/StudioModel.h"
#include "pages/delivery/DeliveryPlan.h"
#include "pages/delivery/DeliveryReceiptLine.h"
#include "pages/kit/SideBySideRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Width of the Storyreel panel's content; the panel's fixed width adds the padding on both sides.
constexpr int storyreelColumnWidth = 330;
constexpr int headlinePixelSize = 28;
constexpr qreal headlineTracking = -0.3;
constexpr int storyreelSymbolSize = 34;
constexpr qreal bodyLineSpacing = 4;
} // namespace

// Widgets made here without a parent are reparented when they are added to the layouts below.
DeliveryView::DeliveryView(reelyard::StudioModel& studio, QWidget* parent)
    : QWidget(parent), m_studio(studio), m_frame(new StudioPageFrame(this)),
      m_headline(new WrappingLabel), m_dial(new ProofDial), m_checklist(new ProofChecklist),
      m_buttons(new QWidget), m_verify(Studio::secondaryButton(tr("Verify"), {}, m_buttons)),
      m_push(Studio::primaryButton(tr("Push to Storyreel"), QStringLiteral("arrow.up.forward.app"),
                                   m_buttons)),
      m_verification(new DeliveryReceiptLine), m_import(new DeliveryReceiptLine) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    auto* delivery = new StudioPanel;
    auto* top = new QHBoxLayout;
    top->setSpacing(28);
    auto* words = new QVBoxLayout;
    words->setSpacing(12);
    words->addWidget(Studio::makePanelTitle(tr("Delivery"), delivery));
    QFont headlineFont = Studio::systemFont(headlinePixelSize, QFont::DemiBold);
    headlineFont.setLetterSpacing(QFont::AbsoluteSpacing, headlineTracking);
    m_headline->setFont(headlineFont);
    m_headline->setColor(Studio::color(Studio::Role::Primary));
    words->addWidget(m_headline);
    auto* detail = new WrappingLabel(delivery);
    detail->setLineSpacing(bodyLineSpacing);
    detail->setFont(Studio::font(Studio::TextStyle::Body));
    detail->setColor(Studio::color(Studio::Role::Secondary));
    detail->setText(tr("The package binds the accepted cut, evidence, captions, poster, thumbnail, "
                       "and checksums. Changing any surface breaks the lock."));
    words->addWidget(detail);
    top->addLayout(words, 1);
    top->addWidget(m_dial, 0, Qt::AlignTop);
    delivery->body()->addLayout(top);
    // As tall as its wrapped texts at its width, never just its hint's height.
    delivery->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_frame->addRow(delivery);

    auto* storyreel = new StudioPanel(nullptr, 14);
    // With a panel padding of P, the panel is 330 + 2P pixels wide, which leaves 330 for its
    // content.
    storyreel->setFixedWidth(storyreelColumnWidth + 2 * Studio::Metrics::panelPadding);
    storyreel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    storyreel->body()->addWidget(Studio::makePanelTitle(tr("Continue in Storyreel"), storyreel));
    storyreel->body()->addWidget(new StudioSymbol(QStringLiteral("timeline.selection"),
                                                  Studio::color(Studio::Role::Accent),
                                                  storyreelSymbolSize, storyreel),
                                 0, Qt::AlignLeft);
    auto* pitch =
        Studio::makeLabel(tr("Push every selected take into an editable, versioned timeline."),
                          Studio::TextStyle::Headline, Studio::Role::Primary, storyreel);
    pitch->setWordWrap(true);
    storyreel->body()->addWidget(pitch);
    auto* hashes = Studio::makeLabel(
        tr("The handoff re-verifies every source hash before Storyreel receives it."),
        Studio::TextStyle::Callout, Studio::Role::Secondary, storyreel);
    hashes->setWordWrap(true);
    storyreel->body()->addWidget(hashes);
    // Both buttons are children of m_buttons, so a single setEnabled call on it covers both.
    auto* buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(m_verify, 0, Qt::AlignVCenter);
    buttonRow->addWidget(m_push, 0, Qt::AlignVCenter);
    buttonRow->addStretch(1);
    storyreel->body()->addWidget(m_buttons);
    storyreel->body()->addWidget(m_verification);
    storyreel->body()->addWidget(m_import);

    m_frame->addRow(new SideBySideRow(m_checklist, storyreel, SideBySideRow::checklistWidth));

    connect(m_verify, &QAbstractButton::clicked, this,
            [this] { m_studio.validateStoryreelHandoff(); });
    connect(m_push, &QAbstractButton::clicked, this, [this] { m_studio.publishToStoryreel(); });
    // Each of these signals can change the busy state or a receipt, so all three trigger the same
    // refresh.
    for (auto signal :
         {&reelyard::StudioModel::isBusyChanged, &reelyard::StudioModel::handoffReceiptChanged,
          &reelyard::StudioModel::handoffValidationChanged}) {
        connect(&m_studio, signal, this, &DeliveryView::updateFromStudio);
    }
    // Runs once now so the buttons and receipt lines are right before any signal or snapshot
    // arrives. m_hasPlan is false until setSnapshot, so the buttons start disabled.
    updateFromStudio();
}

QString DeliveryView::headline() const {
    return m_headline->text();
}

void DeliveryView::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const reelbase::ZuzaProof& proof = snapshot.project.proof;
    m_headline->setText(pages::deliveryHeadline(proof));
    // The dial shows completed checks out of the checklist's row count, for example 4 of 6.
    m_dial->setValues(proof.completedCount(), int(ProofChecklist::rows(proof).size()));
    m_checklist->setProof(proof);
    // The plan flag feeds the buttons' enabled state, so the studio-derived state is refreshed
    // right after.
    m_hasPlan = snapshot.productionPlan.has_value();
    updateFromStudio();
}

void DeliveryView::updateFromStudio() {
    // One rule for the whole row.
    m_buttons->setEnabled(pages::handoffActionsEnabled(m_studio.isBusy(), m_hasPlan));
    const auto verification = pages::verificationLine(m_studio.handoffValidation());
    const auto imported = pages::importLine(m_studio.handoffReceipt());
    // A missing receipt leaves the old line in place but hidden below; setLine runs only when a
    // receipt is present.
    if (verification) {
        m_verification->setLine(*verification);
    }
    if (imported) {
        m_import->setLine(*imported);
    }
    m_verification->setVisible(verification.has_value());
    m_import->setVisible(imported.has_value());
}
