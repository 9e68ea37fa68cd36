#pragma once

// The shot board's grid: adaptive columns of at least 300 px, 16 px apart, padded 24 px, one
// cell per planned shot in plan order. Cards exist only for the rows in or next to the visible
// band, so a plan of thousands of shots costs what a screenful costs; a card is built when its
// row comes near and dropped when it moves away, unless it holds the keyboard focus. Cards are
// keyed by position in the plan.

#include "pages/shots/ShotCard.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class ArtifactImageLoader;

class ShotBoardGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 24;
    static constexpr int minimumColumnWidth = 300;
    static constexpr int spacing = 16;

    // What cell `index` shows; asked when its card is built (`shown` none) and on every refresh
    // (`shown` what the card showed until now).
    using ContentSource = std::function<ShotCardContent(int index, const ShotCardContent* shown)>;

    explicit ShotBoardGrid(QWidget* parent = nullptr, ArtifactImageLoader* loader = nullptr);

    // Updates the built cards in place and drops those past the new count.
    void setCells(int count, ContentSource source);
    void setSelectedId(const std::optional<QString>& id);
    // The part of the grid the viewport shows, in grid coordinates.
    void setVisibleBand(int top, int height);

    int count() const { return m_count; }
    int columnCount(int width) const;
    QRect cellRect(int index) const;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

    // The built card of cell `index`, or none.
    ShotCard* card(int index) const;
    int builtCount() const { return int(m_cards.size()); }

signals:
    void cardClicked(int index);
    void cardMenuRequested(int index, const QPoint& globalPos);
    // An arrow key moved the keyboard to the card of cell `index`.
    void cardStepped(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncCards();
    ShotCard* build(int index);
    void orderTabs();
    void step(int from, pages::BoardStep step);
    bool isSelected(const ShotCardContent& content) const;

    ArtifactImageLoader* m_loader;
    int m_count = 0;
    ContentSource m_source;
    std::optional<QString> m_selectedId;
    int m_bandTop = 0;
    int m_bandHeight = 0;
    std::map<int, ShotCard*> m_cards;
};
