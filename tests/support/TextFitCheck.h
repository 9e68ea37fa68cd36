#pragma once

// Finds text that the user cannot read whole where a widget tree shows it: a widget that
// reaches past its parent's side (cut there), content wider than its scroll area's view, and
// labels whose text needs more room than they have without being elided: a line wider than
// the label, or lines taller than it (sliced at the foot, or at top and foot when centred).

#include "components/ElidedLabel.h"
#include "components/StudioButton.h"
#include "components/WrappingLabel.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>

#include <string>
#include <vector>

namespace reelyard::testing {

inline std::string describe(const QWidget* widget) {
    std::string text = widget->metaObject()->className();
    if (!widget->objectName().isEmpty()) {
        text += " " + widget->objectName().toStdString();
    }
    QString shown;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        shown = label->text();
    } else if (const auto* wrapping = qobject_cast<const WrappingLabel*>(widget)) {
        shown = wrapping->text();
    } else if (const auto* elided = qobject_cast<const ElidedLabel*>(widget)) {
        shown = elided->text();
    } else if (const auto* button = qobject_cast<const StudioButton*>(widget)) {
        shown = button->text();
    }
    if (!shown.isEmpty()) {
        text += " \"" + shown.left(40).toStdString() + (shown.size() > 40 ? "…\"" : "\"");
    }
    text += " " + std::to_string(widget->width()) + "x" + std::to_string(widget->height());
    return text;
}

// Each problem in `root`'s visible tree, described; empty when every text can be read whole.
inline std::vector<std::string> textMisfits(QWidget* root) {
    // The shaper may end a line a fraction of a pixel past its width, in the last glyph's side
    // bearing; a cut glyph is a pixel or more.
    constexpr qreal slack = 0.75;
    std::vector<std::string> misfits;
    const auto add = [&](const QWidget* widget, const std::string& what) {
        misfits.push_back(describe(widget) + ": " + what);
    };
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || widget->isWindow() || widget->size().isEmpty()) {
            continue;
        }
        const QWidget* parent = widget->parentWidget();
        const bool scrolled =
            parent && parent->parentWidget() &&
            qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) &&
            static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
        if (scrolled) {
            // A scroll area's content may run below its view, never beside it.
            if (widget->geometry().right() >= parent->width()) {
                add(widget, "wider than its view (" + std::to_string(parent->width()) + ")");
            }
        } else if (parent && widget->mask().isEmpty() &&
                   !QRect(QPoint(0, 0), parent->size()).contains(widget->geometry())) {
            add(widget, "reaches past the edge of " + describe(parent));
        }

        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText) {
                continue;
            }
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
            const QFontMetricsF metrics(label->font());
            const QRectF needed = metrics.boundingRect(
                QRectF(room.x(), room.y(), room.width(), 100000),
                int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                label->text());
            if (needed.width() > room.width() + slack) {
                add(label, "text " + std::to_string(needed.width()) + " px wide");
            }
            if (needed.height() > room.height() + slack) {
                add(label, "text " + std::to_string(needed.height()) + " px tall");
            }
        } else if (auto* wrapping = qobject_cast<WrappingLabel*>(widget)) {
            const QFontMetricsF metrics(wrapping->font());
            for (const QString& line : wrapping->lines()) {
                if (metrics.horizontalAdvance(line) > wrapping->width() + slack) {
                    add(wrapping, "line \"" + line.left(30).toStdString() + "\" " +
                                      std::to_string(metrics.horizontalAdvance(line)) + " px wide");
                }
            }
            if (wrapping->isClamped()) {
                add(wrapping, "cut at " + std::to_string(wrapping->maximumLines()) + " lines");
            }
            if (wrapping->height() < wrapping->heightForWidth(wrapping->width())) {
                add(wrapping, "lines " +
                                  std::to_string(wrapping->heightForWidth(wrapping->width())) +
                                  " px tall");
            }
        } else if (const auto* elided = qobject_cast<const ElidedLabel*>(widget)) {
            const QFontMetricsF metrics(elided->font());
            const QString shown = elided->shownText();
            const qreal symbol =
                elided->symbol().isEmpty() ? 0 : QFontMetrics(elided->font()).height() + 5;
            if (shown != elided->text() && !shown.contains(QChar(0x2026))) {
                add(elided, "cut without an ellipsis");
            }
            if (metrics.horizontalAdvance(shown) > elided->width() - symbol + slack) {
                add(elided,
                    "text " + std::to_string(metrics.horizontalAdvance(shown)) + " px wide");
            }
            if (metrics.height() > elided->height() + slack) {
                add(elided, "shorter than a line");
            }
        } else if (const auto* button = qobject_cast<const StudioButton*>(widget)) {
            if (button->width() < button->sizeHint().width() ||
                button->height() < button->sizeHint().height()) {
                add(button, "smaller than its label needs");
            }
        }
    }
    return misfits;
}

} // namespace reelyard::testing
