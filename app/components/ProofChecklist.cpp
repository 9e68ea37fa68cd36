/*
 * Shows a fixed list of ten proof items as ProofChecklistRow widgets and updates their proved
 * state from a reelbase::ZuzaProof. rows is the single place that maps each proof field to a title
 * and symbol. The constructor builds the widgets from rows of a default proof, so m_widgets and
 * m_rows share order and length. setProof skips unchanged input and animates only after the first
 * call and while the panel is visible.
 */
#include "components/ProofChecklist.h"

#include "components/ProofChecklistRow.h"

#include <QLabel>
#include <QVBoxLayout>

ProofChecklist::ProofChecklist(QWidget* parent) : StudioPanel(parent, 10) {
    body()->addWidget(Studio::makePanelTitle(tr("Proof"), this));
    // A default proof supplies the titles and symbols. Its proved values reach the widgets only at
    // the first setProof, since m_initialised is still false.
    m_rows = rows(reelbase::ZuzaProof{});
    for (const Row& row : m_rows) {
        auto* widget = new ProofChecklistRow(row.title, row.symbol, this);
        m_widgets.push_back(widget);
        body()->addWidget(widget);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

std::vector<ProofChecklist::Row> ProofChecklist::rows(const reelbase::ZuzaProof& proof) {
    return {
        {QStringLiteral("Creation canon"), proof.creation,
         QStringLiteral("person.crop.rectangle.stack")},
        {QStringLiteral("Selected clips"), proof.clips, QStringLiteral("zuza.stack")},
        {QStringLiteral("Playable assembly"), proof.assembly, QStringLiteral("play.rectangle")},
        {QStringLiteral("Dialogue intelligibility"), proof.dialogue,
         QStringLiteral("quote.bubble")},
        {QStringLiteral("Sound and loudness"), proof.sound, QStringLiteral("waveform")},
        {QStringLiteral("Caption sidecars"), proof.captions, QStringLiteral("captions.bubble")},
        {QStringLiteral("Visual inspection"), proof.inspection, QStringLiteral("eye")},
        {QStringLiteral("Independent review"), proof.review,
         QStringLiteral("person.badge.shield.checkmark")},
        {QStringLiteral("Human decision"), proof.humanReview, QStringLiteral("hand.raised")},
        {QStringLiteral("Delivery manifest"), proof.delivery, QStringLiteral("shippingbox")},
    };
}

void ProofChecklist::setProof(const reelbase::ZuzaProof& proof) {
    const std::vector<Row> next = rows(proof);
    if (m_initialised && next == m_rows) {
        return;
    }
    const bool animated = m_initialised && isVisible();
    m_initialised = true;
    m_rows = next;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Indexing m_widgets by position in m_rows relies on rows always returning the same ten
        // entries in the same order.
        m_widgets[i]->setProved(m_rows[i].proved, animated);
    }
}
