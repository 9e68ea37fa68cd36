/*
 * Turns a snapshot and its production plan into card contents and keeps a pool of CanonCard
 * widgets in an adaptive grid in step with them. cards() only computes: it looks up each master
 * image among the snapshot's master records. setCanon then trims or grows the pool at its tail and
 * refills every card by position, so cards that already exist are reused rather than rebuilt.
 */
#include "pages/development/CanonGrid.h"

#include "components/AdaptiveGridLayout.h"
#include "components/StudioPanel.h"

#include "pages/kit/ArtifactLookup.h"
#include <QLabel>

#include <QVBoxLayout>

namespace {
constexpr int cardMinimumWidth = 260;
constexpr int cardSpacing = 14;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}
} // namespace

CanonGrid::CanonGrid(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(Studio::makePanelTitle(tr("Continuity canon"), this));
    m_grid = new QWidget(this);
    m_layout = new AdaptiveGridLayout(cardMinimumWidth, cardSpacing, m_grid);
    m_layout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_grid);
}

std::vector<CanonCard::Content> CanonGrid::cards(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                                                 const reelbase::ZuzaProductionPlan& plan) {
    std::vector<CanonCard::Content> cards;
    // Exact capacity: one card per cast member plus one per location.
    cards.reserve(plan.cast.size() + plan.locations.size());
    // Records of both kinds are gathered once, before the loops, and passed to every lookup below.
    const pages::ArtifactRecords masters =
        pages::recordsOfKinds(snapshot, {"cast-master", "location-master"});
    for (const auto& member : plan.cast) {
        // Field order follows CanonCard::Content: image, category, title, detail, footnote. A
        // member's wardrobe becomes the footnote, so an empty wardrobe hides that line on the
        // card.
        cards.push_back({pages::artifactLocation(snapshot, masters, "cast-master",
                                                 "/" + member.id + ".png"),
                         tr("Cast"), text(member.name), text(member.visual),
                         text(member.wardrobe)});
    }
    for (const auto& location : plan.locations) {
        cards.push_back(
            {pages::artifactLocation(snapshot, masters, "location-master",
                                     "/" + location.id + ".png"),
             tr("Location"), text(location.name), text(location.visual), text(location.ambience)});
    }
    return cards;
}

void CanonGrid::setCanon(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                         const reelbase::ZuzaProductionPlan& plan) {
    const std::vector<CanonCard::Content> contents = cards(snapshot, plan);
    // Surplus cards go from the end; deleting a child widget also takes it out of the grid layout.
    while (m_cards.size() > contents.size()) {
        delete m_cards.back();
        m_cards.pop_back();
    }
    while (m_cards.size() < contents.size()) {
        auto* card = new CanonCard(m_grid);
        m_layout->addWidget(card);
        m_cards.push_back(card);
    }
    // Every card is refilled even when its content is unchanged; a card not yet drawn only stores
    // its image path here.
    for (std::size_t i = 0; i < contents.size(); ++i) {
        m_cards[i]->setContent(contents[i]);
    }
}
