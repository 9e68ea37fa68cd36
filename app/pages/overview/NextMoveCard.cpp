/*
 * Turns the approvals map into a Move for either the first pending gate or the advance offer, and
 * shows it. setApprovals skips an identical move and swaps in the new texts. When the waiting gate
 * itself changes, it fades the headline, detail and button in together by driving m_swap from 0 to
 * 1. The button approves the waiting gate or advances through the StudioModel, and it is disabled
 * while the model is busy.
 */
#include "pages/overview/NextMoveCard.h"

#include "components/StudioButton.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"
#include "theme/StudioText.h"

#include <reelbase/ZuzaGates.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int contentMinimumHeight = 220;
constexpr int symbolPixelSize = 34;
constexpr double moveSpringResponse = 0.4;
} // namespace

QString NextMoveCard::detail(const Approvals& approvals) {
    // A pending gate without a summary falls through to the same fixed line as having no gate at
    // all.
    if (const auto gate = reelbase::pendingGate(approvals)) {
        const auto& summary = approvals.at(*gate).summary;
        if (summary) {
            return QString::fromStdString(*summary);
        }
    }
    return tr("Pi advances through approved work and stops at the next gate.");
}

QString NextMoveCard::gateWording(const std::string& gate) {
    // Lower-cased so the name fits mid-sentence in "Review the %1" and "Approve %1".
    return StudioText::gateName(gate).toLower();
}

NextMoveCard::Move NextMoveCard::moveFor(const Approvals& approvals) {
    const std::optional<std::string> gate = reelbase::pendingGate(approvals);
    if (!gate) {
        return {std::nullopt,       QStringLiteral("play.circle.fill"),
                Studio::Role::Pass, tr("Ready to continue"),
                detail(approvals),  tr("Advance")};
    }
    const QString wording = gateWording(*gate);
    return {gate,
            QStringLiteral("hand.raised.circle.fill"),
            Studio::Role::Accent,
            tr("Review the %1").arg(wording),
            detail(approvals),
            tr("Approve %1").arg(wording)};
}

NextMoveCard::NextMoveCard(reelyard::StudioModel& studio, QWidget* parent)
    : StudioPanel(parent, 14), m_studio(studio) {
    const int pad = Studio::Metrics::panelPadding;
    // Both paddings are added so the content area itself keeps at least 220 px.
    setMinimumHeight(contentMinimumHeight + 2 * pad);
    body()->addWidget(Studio::makePanelTitle(tr("Next move"), this));
    m_symbol = new StudioSymbol({}, {}, symbolPixelSize, this);
    body()->addWidget(m_symbol, 0, Qt::AlignLeft);
    m_headline = WrappingLabel::styled(Studio::font(Studio::TextStyle::Title3, QFont::DemiBold),
                                       Studio::color(Studio::Role::Primary), this);
    body()->addWidget(m_headline);
    m_detail = WrappingLabel::styled(Studio::font(Studio::TextStyle::Callout),
                                     Studio::color(Studio::Role::Secondary), this);
    body()->addWidget(m_detail);
    // At least 4 px above the button, which sits at the foot of a taller card.
    body()->addItem(new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_button = Studio::primaryButton({}, {}, this);
    body()->addWidget(m_button, 0, Qt::AlignLeft);

    // The headline, detail and button fade in together along the spring when the move changes.
    for (QWidget* part : std::initializer_list<QWidget*>{m_headline, m_detail, m_button}) {
        auto* fade = new QGraphicsOpacityEffect(part);
        fade->setEnabled(false); // drawn directly while at rest
        part->setGraphicsEffect(fade);
        m_fades.push_back(fade);
    }
    connect(&m_swap, &AnimatedValue::valueChanged, this, &NextMoveCard::showSwap);
    connect(&m_swap, &AnimatedValue::finished, this, &NextMoveCard::showSwap);

    connect(m_button, &QAbstractButton::clicked, this, &NextMoveCard::activate);
    connect(&m_studio, &reelyard::StudioModel::isBusyChanged, this, &NextMoveCard::updateEnabled);
    // Seeds the card with the no-gate move. m_initialised is still false, so no fade starts here.
    setApprovals({});
    updateEnabled();
}

void NextMoveCard::setApprovals(const Approvals& approvals) {
    Move next = moveFor(approvals);
    // An equal move leaves the labels and any running fade untouched.
    if (m_initialised && next == m_move) {
        return;
    }
    // Only a change of the waiting gate fades. A new summary for the same gate swaps the detail
    // text without a fade.
    const bool gateChanged = m_initialised && next.gate != m_move.gate;
    m_symbol->setSymbol(next.symbol, Studio::color(next.tint), m_initialised);
    m_headline->setText(next.headline);
    m_detail->setText(next.detail);
    m_button->setText(next.buttonLabel);
    m_move = std::move(next);
    m_initialised = true;
    if (gateChanged) {
        // Jumping to 0 first restarts the fade from fully transparent, even if an earlier fade is
        // still running.
        m_swap.jumpTo(0);
        m_swap.animateTo(1, Studio::spring(moveSpringResponse));
    }
    // Called directly so the effects match m_swap at once, including when no fade starts.
    showSwap();
}

void NextMoveCard::showSwap() {
    const qreal opacity = m_swap.value();
    for (QGraphicsOpacityEffect* fade : m_fades) {
        fade->setOpacity(opacity);
        // finished also lands here, so reaching 1 switches every effect off.
        fade->setEnabled(opacity < 1);
    }
}

void NextMoveCard::activate() {
    // A click that arrives while busy does nothing, even though the button is also disabled then.
    if (m_studio.isBusy()) {
        return;
    }
    if (m_move.gate) {
        m_studio.approve(QString::fromStdString(*m_move.gate));
    } else {
        m_studio.advance();
    }
}

void NextMoveCard::updateEnabled() {
    m_button->setEnabled(!m_studio.isBusy());
}
