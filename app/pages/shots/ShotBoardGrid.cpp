/*
 * Lays out shot cards in a grid of equal columns and builds a card only for the rows in or next to
 * the visible band. setCells and setVisibleBand both lead to syncCards, which drops cards out of
 * range and builds the missing ones through the content source; a resize first moves every card to
 * its new cell. Cards are kept in a map ordered by cell index, which also gives the tab order, and
 * an arrow step from a card comes back through step.
 */
#include "pages/shots/ShotBoardGrid.h"

#include <QApplication>

#include <algorithm>

namespace {
// Focus on any descendant counts, so a control inside a card keeps the card too.
bool holdsFocus(const QWidget* card) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == card || card->isAncestorOf(focus));
}
} // namespace

ShotBoardGrid::ShotBoardGrid(QWidget* parent, ArtifactImageLoader* loader)
    : QWidget(parent), m_loader(loader) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ShotBoardGrid::columnCount(int width) const {
    const int available = width - 2 * padding;
    // e.g. width 1000: 952 available, (952 + 16) / 316 gives 3 columns; never fewer than one, even
    // when narrower than a column.
    return std::max(1, (available + spacing) / (minimumColumnWidth + spacing));
}

QRect ShotBoardGrid::cellRect(int index) const {
    const int columns = columnCount(width());
    const int available = std::max(0, width() - 2 * padding - spacing * (columns - 1));
    // e.g. width 1000 with 3 columns leaves 920 after padding and the two gaps: 306 per column,
    // remainder 2, offset 1.
    const int columnWidth = available / columns;
    // The remainder of the division centres the columns.
    const int offset = (available - columnWidth * columns) / 2;
    const int row = index / columns;
    const int column = index % columns;
    const int height = ShotCard::cardHeight();
    return QRect(padding + offset + column * (columnWidth + spacing),
                 padding + row * (height + spacing), columnWidth, height);
}

int ShotBoardGrid::heightForWidth(int width) const {
    if (m_count == 0) {
        return 2 * padding;
    }
    // Rounds up so a partly filled last row counts; e.g. 7 cells in 3 columns take 3 rows.
    const int rows = (m_count + columnCount(width) - 1) / columnCount(width);
    return 2 * padding + rows * ShotCard::cardHeight() + (rows - 1) * spacing;
}

QSize ShotBoardGrid::sizeHint() const {
    // The hint is one column wide, so its height is that of a single-column grid.
    const int width = 2 * padding + minimumColumnWidth;
    return {width, heightForWidth(width)};
}

ShotCard* ShotBoardGrid::card(int index) const {
    const auto found = m_cards.find(index);
    return found == m_cards.end() ? nullptr : found->second;
}

void ShotBoardGrid::setCells(int count, ContentSource source) {
    // A negative count is treated as zero.
    m_count = std::max(0, count);
    m_source = std::move(source);
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (it->first >= m_count) {
            delete it->second;
            it = m_cards.erase(it);
            continue;
        }
        // The source sees what the card shows now; selection is recomputed because the new
        // content's id may differ.
        const ShotCardContent content = m_source(it->first, &it->second->content());
        it->second->setContent(content);
        it->second->setSelected(isSelected(content));
        ++it;
    }
    updateGeometry();
    syncCards();
}

void ShotBoardGrid::setSelectedId(const std::optional<QString>& id) {
    m_selectedId = id;
    for (const auto& [index, card] : m_cards) {
        card->setSelected(isSelected(card->content()));
    }
}

bool ShotBoardGrid::isSelected(const ShotCardContent& content) const {
    return m_selectedId && *m_selectedId == content.id;
}

void ShotBoardGrid::setVisibleBand(int top, int height) {
    m_bandTop = top;
    m_bandHeight = height;
    syncCards();
}

void ShotBoardGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const auto& [index, card] : m_cards) {
        // Each card extends liftMargin beyond its cell on every side, as in build.
        card->setGeometry(cellRect(index).adjusted(-ShotCard::liftMargin, -ShotCard::liftMargin,
                                                   ShotCard::liftMargin, ShotCard::liftMargin));
    }
    syncCards();
}

void ShotBoardGrid::syncCards() {
    // With nothing to show or no visible band, every card goes, a focused one included.
    if (m_count == 0 || width() <= 0 || m_bandHeight <= 0) {
        for (const auto& [index, card] : m_cards) {
            delete card;
        }
        m_cards.clear();
        return;
    }
    // One row of overscan on each side, so a card is ready before it shows.
    const int stride = ShotCard::cardHeight() + spacing;
    const int columns = columnCount(width());
    const int firstRow = std::max(0, (m_bandTop - padding) / stride - 1);
    // e.g. if cardHeight were 300 the stride is 316; a band at 1000 of height 600 gives rows (976
    // / 316) − 1 = 2 through (1576 / 316) + 1 = 5.
    const int lastRow = std::max(0, (m_bandTop + m_bandHeight - padding) / stride + 1);
    const int first = firstRow * columns;
    // last is clamped to the final cell; when the band lies past the end, first exceeds last and
    // nothing is built.
    const int last = std::min(m_count - 1, (lastRow + 1) * columns - 1);

    // The card holding the keyboard stays until the focus leaves it, wherever it scrolled.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if ((it->first < first || it->first > last) && !holdsFocus(it->second)) {
            delete it->second;
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    bool built = false;
    for (int index = first; index <= last; ++index) {
        if (!m_cards.count(index)) {
            m_cards.emplace(index, build(index));
            built = true;
        }
    }
    // The tab order is redone only when a card was added.
    if (built) {
        orderTabs();
    }
}

void ShotBoardGrid::orderTabs() {
    // A card made later joins the focus chain at its end: Tab still goes in plan order.
    QWidget* previous = nullptr;
    // The map iterates in index order, so the chain follows plan order however late a card was
    // built.
    for (const auto& [index, card] : m_cards) {
        if (previous) {
            QWidget::setTabOrder(previous, card);
        }
        previous = card;
    }
}

void ShotBoardGrid::step(int from, pages::BoardStep step) {
    const int to = pages::boardStepTarget(from, step, columnCount(width()), m_count);
    // Nothing happens at an edge or when the target falls outside the cells.
    if (to == from || to < 0 || to >= m_count) {
        return;
    }
    // The focused card may have scrolled far from the band, and its neighbour with it.
    ShotCard* target = card(to);
    if (!target) {
        // A card built here may lie outside the band; syncCards drops it later once it is out of
        // range and no longer holds the focus.
        target = m_cards.emplace(to, build(to)).first->second;
        orderTabs();
    }
    target->setFocus(Qt::TabFocusReason);
    emit cardStepped(to);
}

ShotCard* ShotBoardGrid::build(int index) {
    auto* card = new ShotCard(this, m_loader);
    // nullptr tells the source that the card showed nothing before.
    const ShotCardContent content = m_source(index, nullptr);
    card->setContent(content);
    card->setSelected(isSelected(content));
    card->setGeometry(cellRect(index).adjusted(-ShotCard::liftMargin, -ShotCard::liftMargin,
                                               ShotCard::liftMargin, ShotCard::liftMargin));
    // A card stands for its position for as long as it lives.
    connect(card, &QAbstractButton::clicked, this, [this, index] { emit cardClicked(index); });
    connect(card, &ShotCard::menuRequested, this,
            [this, index](const QPoint& at) { emit cardMenuRequested(index, at); });
    // Queued: the step may drop the card that asked for it, which is still handling its key.
    connect(
        card, &ShotCard::stepRequested, this,
        [this, index](pages::BoardStep to) { step(index, to); }, Qt::QueuedConnection);
    // Shown explicitly, since a child added to a parent that is already visible stays hidden
    // otherwise.
    card->show();
    return card;
}
