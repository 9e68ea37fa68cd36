/*
 * Lays out a raised rounded tile with the department glyph on the left. Beside the glyph, the role
 * label sits above the status label, and both elide on the right. setTask forwards the raw role
 * and status to the glyph and shows their display forms in the labels.
 */
#include "pages/overview/DepartmentTile.h"

#include "components/ElidedLabel.h"
#include "pages/overview/DepartmentGlyph.h"
#include "theme/StudioText.h"
#include "theme/StudioTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int tilePadding = 10;
constexpr qreal tileRadius = 10;
} // namespace

DepartmentTile::DepartmentTile(QWidget* parent) : QWidget(parent) {
    // The tile paints its own rounded card, so the corners outside the radius stay see-through
    // rather than filled.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(tilePadding, tilePadding, tilePadding, tilePadding);
    row->setSpacing(10);
    m_glyph = new DepartmentGlyph(this);
    row->addWidget(m_glyph, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_role = new ElidedLabel(this);
    m_role->setFont(Studio::font(Studio::TextStyle::Caption, QFont::DemiBold));
    m_role->setColor(Studio::color(Studio::Role::Primary));
    m_role->setElideMode(Qt::ElideRight);
    m_status = new ElidedLabel(this);
    m_status->setFont(Studio::font(Studio::TextStyle::Caption2));
    m_status->setColor(Studio::color(Studio::Role::Secondary));
    m_status->setElideMode(Qt::ElideRight);
    texts->addWidget(m_role);
    texts->addWidget(m_status);
    // Stretch factor 1 gives the text column all the spare width. The glyph keeps its 32 px, and
    // only the labels elide when the tile narrows.
    row->addLayout(texts, 1);
}

void DepartmentTile::setTask(const std::string& role, const std::string& status) {
    m_glyph->setTask(role, status);
    m_role->setText(StudioText::displayLabel(role));
    m_status->setText(StudioText::status(status));
}

// Paints only the card. The glyph and labels are child widgets and draw themselves on top.
void DepartmentTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Cached: the glyph's pulse repaints a spot of the tile many times a second.
    Studio::paintRoundedCard(painter, QRectF(rect()), tileRadius,
                             Studio::color(Studio::Role::Raised), Qt::transparent);
}
