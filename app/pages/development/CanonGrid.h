#pragma once

// The continuity canon: one card per cast member and then one per location of the plan, in
// plan order, each with its master image, in a grid of columns at least 260 px wide. Cards are
// kept by position, so a member and a location that share an id both show.

#include "pages/development/CanonCard.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QWidget>

#include <vector>

class AdaptiveGridLayout;

class CanonGrid : public QWidget {
    Q_OBJECT
public:
    explicit CanonGrid(QWidget* parent = nullptr);

    // The cards in grid order; masters are the newest "cast-master" or "location-master" record
    // whose path ends with "/" + id + ".png".
    static std::vector<CanonCard::Content> cards(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                                                 const reelbase::ZuzaProductionPlan& plan);

    void setCanon(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                  const reelbase::ZuzaProductionPlan& plan);
    int cardCount() const { return int(m_cards.size()); }
    CanonCard* card(int index) const { return m_cards.at(std::size_t(index)); }
    AdaptiveGridLayout* gridLayout() const { return m_layout; }

private:
    QWidget* m_grid;
    AdaptiveGridLayout* m_layout;
    std::vector<CanonCard*> m_cards;
};
