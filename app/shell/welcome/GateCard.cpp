/*
 * Paints the welcome card: a rounded panel, the aperture mark centred at the top, a vertical rail
 * of numbered circles (one per gate name) joined by short lines, and a one-line caption. rows()
 * turns the name list into numbered records flagged first and last. Both sizeHint (through
 * railHeight) and paintEvent walk those records with the same per-row step, so the height the card
 * asks for matches the height it paints. The width is always cardWidth.
 */
#include "shell/welcome/GateCard.h"

#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QPainter>

namespace {
constexpr int cardWidth = 380;
constexpr int padding = 40;
constexpr int spacing = 28;
constexpr int markSize = 76;
constexpr int railWidth = 220;
constexpr int marker = 22;
constexpr int connector = 16;
constexpr int nameGap = 14;
constexpr qreal radius = 22;

// A row is its marker plus the connector below it, except the last row, which has none: five gates
// give 4 × 38 + 22 = 174 px of rail.
int rowHeight(bool last) {
    return last ? marker : marker + connector;
}
} // namespace

// Numbering starts at 1. A single name yields one row that is both first and last, and an empty
// list yields no rows.
std::vector<GateCard::Row> GateCard::rows(const QStringList& gates) {
    std::vector<Row> rows;
    for (qsizetype i = 0; i < gates.size(); ++i) {
        rows.push_back({int(i + 1), gates[i], i == 0, i == gates.size() - 1});
    }
    return rows;
}

GateCard::GateCard(QStringList gates, QWidget* parent)
    : QWidget(parent), m_gates(std::move(gates)) {
    // A fixed policy keeps layouts at sizeHint, which minimumSizeHint also returns.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

int GateCard::railHeight() const {
    int height = 0;
    for (const Row& row : rows(m_gates)) {
        height += rowHeight(row.isLast);
    }
    return height;
}

QSize GateCard::sizeHint() const {
    const int caption = QFontMetrics(Studio::font(Studio::TextStyle::Subheadline)).height();
    // With five gates this is 80 + 76 + 56 + 174 + one caption line.
    return {cardWidth, padding * 2 + markSize + spacing * 2 + railHeight() + caption};
}

void GateCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    Studio::paintPanel(p, card, radius);

    qreal y = padding;
    Studio::paintSymbol(p, QRectF((width() - markSize) / 2.0, y, markSize, markSize),
                        QStringLiteral("camera.aperture"),
                        Studio::color(Studio::Role::Accent, 0.9));
    y += markSize + spacing;

    // The rail block is centred; the markers sit at its left edge and the names to their right.
    const qreal left = (width() - railWidth) / 2.0;
    const QFont number =
        Studio::monoFont(Studio::pixelSize(Studio::TextStyle::Caption), QFont::DemiBold);
    const QFont name = Studio::font(Studio::TextStyle::Callout, QFont::Medium);
    for (const Row& row : rows(m_gates)) {
        const QRectF circle(left, y, marker, marker);
        p.setPen(QPen(row.isFirst ? Studio::color(Studio::Role::Accent, 0.6)
                                  : Studio::color(Studio::Role::Stroke),
                      1));
        p.setBrush(Qt::NoBrush);
        // Insetting by half a pixel keeps the 1 px outline inside the marker's square.
        p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setFont(number);
        p.setPen(Studio::color(row.isFirst ? Studio::Role::Accent : Studio::Role::Tertiary));
        p.drawText(circle, Qt::AlignCenter, QString::number(row.number));
        if (!row.isLast) {
            // A 1 px line centred under the marker spans the gap to the next marker.
            p.fillRect(QRectF(left + marker / 2.0 - 0.5, y + marker, 1, connector),
                       Studio::color(Studio::Role::Stroke));
        }
        // The name is centred on the marker with its gap below counted in.
        p.setFont(name);
        p.setPen(Studio::color(row.isFirst ? Studio::Role::Primary : Studio::Role::Secondary));
        // The bracket always comes to the marker size (38 − 16, or 22 − 0 for the last row), so
        // the text centre lands 11 px below y.
        const qreal textTop = y + (rowHeight(row.isLast) - (row.isLast ? 0 : connector)) / 2.0 -
                              QFontMetricsF(name).height() / 2.0;
        p.drawText(QRectF(left + marker + nameGap, textTop, railWidth - marker - nameGap,
                          QFontMetricsF(name).height()),
                   Qt::AlignLeft | Qt::AlignVCenter, row.name);
        y += rowHeight(row.isLast);
    }
    y += spacing;
    p.setFont(Studio::font(Studio::TextStyle::Subheadline));
    p.setPen(Studio::color(Studio::Role::Secondary));
    // The box runs 4 px into the bottom padding.
    p.drawText(QRectF(padding, y, width() - 2 * padding, height() - y - padding + 4),
               Qt::AlignHCenter | Qt::AlignTop, tr("Five human gates. One durable film."));
}
