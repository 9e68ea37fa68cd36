/*
 * Draws a 32 px disc tinted by the task's status, with a symbol picked from the role's wording.
 * setTask derives the colour role and the symbol through the static helpers and hands them to the
 * SymbolTransition. paintEvent then draws that symbol centred over the disc.
 */
#include "pages/overview/DepartmentGlyph.h"

#include <QPainter>

#include <array>
#include <string_view>
#include <utility>

namespace {
constexpr int glyphSide = 32;
constexpr qreal fillOpacity = 0.15;
} // namespace

DepartmentGlyph::DepartmentGlyph(QWidget* parent) : QWidget(parent), m_symbol(this) {
    setFixedSize(glyphSide, glyphSide);
    setAttribute(Qt::WA_TranslucentBackground);
}

Studio::Role DepartmentGlyph::colorRole(const std::string& status) {
    if (status == "accepted" || status == "succeeded") {
        return Studio::Role::Pass;
    }
    if (status == "running" || status == "ready") {
        return Studio::Role::Accent;
    }
    if (status == "failed") {
        return Studio::Role::Fail;
    }
    return Studio::Role::Secondary;
}

QString DepartmentGlyph::symbolFor(const std::string& role) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 8> table{{
        {"sound", "waveform"},
        {"camera", "camera"},
        {"cinemat", "camera"},
        {"writer", "text.quote"},
        {"story", "text.quote"},
        {"continuity", "link"},
        {"critic", "checkmark.bubble"},
        {"director", "megaphone"},
    }};
    // Table order settles ties. A role such as "sound camera" matches "sound" first and gets
    // "waveform", never "camera".
    for (const auto& [word, symbol] : table) {
        if (role.find(word) != std::string::npos) {
            return QString::fromLatin1(symbol);
        }
    }
    return QStringLiteral("person.fill");
}

void DepartmentGlyph::setTask(const std::string& role, const std::string& status) {
    m_role = colorRole(status);
    m_symbol.set(symbolFor(role), Studio::color(m_role), false);
    // Only "running" pulses, so a "ready" task shares the accent tint but stays still.
    m_symbol.setPulsing(pulses(status));
    // Repaints so the disc takes the new tint at once, even when the symbol is unchanged.
    update();
}

void DepartmentGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The disc from the card cache: a pulse frame repaints this spot some 30 times a second.
    Studio::paintRoundedCard(painter, QRectF(rect()), glyphSide / 2.0,
                             Studio::color(m_role, fillOpacity), Qt::transparent);
    // The symbol at the caption size, centred.
    const qreal side = Studio::pixelSize(Studio::TextStyle::Caption) + 1;
    // width() and height() are held at 32 by setFixedSize. With a caption size of 12, the symbol
    // is a 13 px square placed at (9.5, 9.5).
    m_symbol.paint(painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}
