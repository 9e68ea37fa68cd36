/*
 * Lays out two children by hand: the leading child sits beside a fixed-width trailing child, or
 * the trailing child goes under it when the row is narrower than sideBySideWidth. heightForWidth
 * and place make the same stacked-or-not choice through stackedAt and measure each child with
 * heightAt, so the reported height is the one the children get. resizeEvent places the children
 * and, when the height at the new width changes, calls updateGeometry so the parent reads the
 * width-dependent sizeHint again.
 */
#include "pages/kit/SideBySideRow.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace {
constexpr int spacing = 16;

int heightAt(const QWidget* widget, int width) {
    if (widget->isHidden()) {
        return 0;
    }
    const int height =
        widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // The child's minimum height is a floor under either measure.
    return std::max(height, widget->minimumHeight());
}
} // namespace

SideBySideRow::SideBySideRow(QWidget* leading, QWidget* trailing, int leadingMinimum,
                             QWidget* parent)
    : QWidget(parent), m_leading(leading), m_trailing(trailing), m_leadingMinimum(leadingMinimum) {
    leading->setParent(this);
    trailing->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SideBySideRow::trailingWidth() const {
    // A set maximum width is taken as the trailing child's fixed width; otherwise its preferred
    // width is used.
    return m_trailing->maximumWidth() < QWIDGETSIZE_MAX ? m_trailing->maximumWidth()
                                                        : m_trailing->sizeHint().width();
}

int SideBySideRow::sideBySideWidth() const {
    return m_leadingMinimum + spacing + trailingWidth();
}

int SideBySideRow::heightForWidth(int width) const {
    const int trailing = trailingWidth();
    if (stackedAt(width)) {
        return heightAt(m_leading, width) + spacing + heightAt(m_trailing, trailing);
    }
    // Side by side, the leading child gets what is left: with a 200 px trailing child in a 500 px
    // row, 500 − 16 − 200 = 284.
    return std::max(heightAt(m_leading, width - spacing - trailing),
                    heightAt(m_trailing, trailing));
}

QSize SideBySideRow::sizeHint() const {
    // Layouts aligned to the top size their rows by the hint, not by the height for width:
    // the hint's height follows the width the row has.
    const int width = sideBySideWidth();
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize SideBySideRow::minimumSizeHint() const {
    return {trailingWidth(), 0};
}

void SideBySideRow::place() {
    const int width = this->width();
    const int trailing = trailingWidth();
    if (stackedAt(width)) {
        const int leadingHeight = heightAt(m_leading, width);
        m_leading->setGeometry(0, 0, width, leadingHeight);
        m_trailing->setGeometry(0, leadingHeight + spacing, trailing,
                                heightAt(m_trailing, trailing));
    } else {
        const int leadingWidth = width - spacing - trailing;
        m_leading->setGeometry(0, 0, leadingWidth, heightAt(m_leading, leadingWidth));
        m_trailing->setGeometry(width - trailing, 0, trailing, heightAt(m_trailing, trailing));
    }
}

bool SideBySideRow::event(QEvent* event) {
    // A child's content changed (a button shown, a line added): new heights, maybe a new row
    // height for the page's column.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void SideBySideRow::resizeEvent(QResizeEvent* event) {
    place();
    const int height = heightForWidth(event->size().width());
    // Only a changed height needs the parent to lay out again.
    if (height != m_hintedHeight) {
        m_hintedHeight = height;
        updateGeometry();
    }
    QWidget::resizeEvent(event);
}
