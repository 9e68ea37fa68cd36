#include "pages/kit/VirtualColumn.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {
// Pixels built beyond each edge of the viewport (one wheel notch), besides one whole row on
// each side, so a wheel step or a Tab to the next row finds it ready. No more: every row built
// lays out its labels, the larger part of a page's first frame.
constexpr int overscan = 40;

bool holdsFocus(QWidget* row) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == row || row->isAncestorOf(focus));
}
} // namespace

VirtualColumn::VirtualColumn(int spacing, QWidget* parent) : QWidget(parent), m_spacing(spacing) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void VirtualColumn::setRows(Rows rows) {
    m_rows = std::move(rows);
}

void VirtualColumn::setCount(int count, const std::vector<bool>* changed) {
    count = std::max(0, count);
    const bool partial = changed && int(changed->size()) == count && m_width >= 0;
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (it->first >= count) {
            it->second->hide();
            m_pool.push_back(it->second);
            it = m_built.erase(it);
        } else {
            ++it;
        }
    }
    const std::size_t before = m_heights.size();
    m_heights.resize(std::size_t(count), 0);
    if (partial) {
        // Only the changed rows are measured again, here and at the other widths asked.
        measure(m_width, changed);
        for (auto& [width, asked] : m_asked) {
            asked.heights.resize(std::size_t(count), 0);
            asked.total = 0;
            for (std::size_t i = 0; i < asked.heights.size(); ++i) {
                if ((*changed)[i] || i >= before) {
                    asked.heights[i] = m_rows.height(int(i), width);
                }
                asked.total += asked.heights[i] + (i > 0 ? m_spacing : 0);
            }
        }
    } else {
        // Measured when a layout first asks, at the width it gives.
        m_width = -1;
        m_asked.clear();
        m_tops.assign(m_heights.size(), 0);
        m_total = 0;
    }
    for (const auto& [index, widget] : m_built) {
        if (!partial || (*changed)[std::size_t(index)]) {
            fill(widget, index);
        }
    }
    updateGeometry();
    sync();
}

void VirtualColumn::remeasure() {
    m_asked.clear();
    if (m_width >= 0) {
        measure(m_width, nullptr);
        updateGeometry();
        sync();
    }
}

void VirtualColumn::measure(int width, const std::vector<bool>* changed) {
    const std::size_t n = m_heights.size();
    const bool fresh = width != m_width || !changed;
    // The heights a layout already asked for at this width are the ones to keep.
    const auto asked = m_asked.find(width);
    const bool known = fresh && asked != m_asked.end() && asked->second.heights.size() == n;
    if (known) {
        m_heights = asked->second.heights;
    }
    m_width = width;
    m_tops.resize(n);
    int top = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!known && (fresh || (*changed)[i])) {
            m_heights[i] = m_rows.height(int(i), width);
        }
        m_tops[i] = top;
        top += m_heights[i] + m_spacing;
    }
    m_total = n == 0 ? 0 : top - m_spacing;
}

QRect VirtualColumn::rowRect(int index) const {
    if (index < 0 || index >= count() || m_tops.size() != m_heights.size()) {
        return {};
    }
    return QRect(0, m_tops[std::size_t(index)], width(), m_heights[std::size_t(index)]);
}

QWidget* VirtualColumn::row(int index) const {
    const auto found = m_built.find(index);
    return found == m_built.end() ? nullptr : found->second;
}

int VirtualColumn::heightForWidth(int width) const {
    width = measurable(width);
    if (width == m_width || !m_rows.height) {
        return m_total;
    }
    // Layouts also ask at widths they may not give (with and without the scroll bar, the
    // narrowest the page allows); each is kept until the rows change.
    auto asked = m_asked.find(width);
    if (asked == m_asked.end()) {
        if (m_asked.size() >= 6) {
            m_asked.clear();
        }
        Asked fresh;
        fresh.heights.resize(m_heights.size());
        for (std::size_t i = 0; i < m_heights.size(); ++i) {
            fresh.heights[i] = m_rows.height(int(i), width);
            fresh.total += fresh.heights[i] + (i > 0 ? m_spacing : 0);
        }
        asked = m_asked.emplace(width, std::move(fresh)).first;
    }
    return asked->second.total;
}

QSize VirtualColumn::sizeHint() const {
    return {0, std::max(0, m_width >= 0 ? m_total : 0)};
}

void VirtualColumn::settle() {
    watchScrollArea();
    // The layout passes the next frame would run, the scroll area's own among them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    sync();
}

void VirtualColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (measurable(width()) != m_width) {
        measure(measurable(width()), nullptr);
        updateGeometry();
    }
    for (const auto& [index, widget] : m_built) {
        place(index, widget);
    }
    sync();
}

void VirtualColumn::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    sync();
}

void VirtualColumn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchScrollArea();
    // The page around a column being shown is laid out by the layout requests already posted;
    // rows built now would stand where the column is before that, so they wait for it. The
    // frame's paint is posted behind them.
    if (!m_syncPosted) {
        m_syncPosted = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

bool VirtualColumn::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest && m_syncPosted) {
        m_syncPosted = false;
        sync();
        return true;
    }
    return QWidget::event(event);
}

bool VirtualColumn::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the scroll area is torn down its viewport still sends events, and
    // the area must not be called then.
    if (event->type() == QEvent::Resize && watched == m_viewport) {
        sync();
    }
    return QWidget::eventFilter(watched, event);
}

void VirtualColumn::watchScrollArea() {
    if (m_area) {
        return;
    }
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            m_area = area;
            break;
        }
    }
    if (!m_area) {
        return;
    }
    m_viewport = m_area->viewport();
    m_viewport->installEventFilter(this);
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &VirtualColumn::sync);
}

void VirtualColumn::sync() {
    const int n = count();
    if (width() > 0 && measurable(width()) != m_width) {
        measure(measurable(width()), nullptr);
        updateGeometry();
    }
    const bool showing = n > 0 && width() > 0 && isVisible();
    int bandTop = 0;
    int bandBottom = height();
    if (showing && m_viewport && m_viewport->isAncestorOf(this)) {
        bandTop = -mapTo(m_viewport, QPoint(0, 0)).y();
        bandBottom = bandTop + m_viewport->height();
    }
    int first = 0;
    int last = -1;
    if (showing && bandBottom > bandTop) {
        bandTop -= overscan;
        bandBottom += overscan;
        // The last row starting at or above the band's top, to the last starting above its end.
        first = int(std::upper_bound(m_tops.begin(), m_tops.end(), bandTop) - m_tops.begin()) - 1;
        last = int(std::lower_bound(m_tops.begin(), m_tops.end(), bandBottom) - m_tops.begin()) - 1;
        first = std::max(0, first - 1);
        last = std::min(n - 1, last + 1);
    }

    bool changed = false;
    for (auto it = m_built.begin(); it != m_built.end();) {
        if ((it->first < first || it->first > last) && !holdsFocus(it->second)) {
            it->second->hide();
            m_pool.push_back(it->second);
            it = m_built.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        if (m_built.count(index)) {
            continue;
        }
        QWidget* widget = nullptr;
        if (!m_pool.empty()) {
            widget = m_pool.back();
            m_pool.pop_back();
        } else {
            widget = m_rows.make(this);
        }
        fill(widget, index);
        m_built.emplace(index, widget);
        correct(index, widget);
        place(index, widget);
        widget->show();
        changed = true;
    }
    if (changed) {
        orderFocus();
    }
}

void VirtualColumn::fill(QWidget* widget, int index) {
    ++m_fills;
    m_rows.fill(widget, index);
}

void VirtualColumn::correct(int index, QWidget* widget) {
    // The measured height should be the widget's own; should they ever differ, the widget
    // wins, so rows never overlap or leave gaps.
    const int actual =
        widget->hasHeightForWidth() ? widget->heightForWidth(m_width) : widget->sizeHint().height();
    const std::size_t at = std::size_t(index);
    if (actual < 0 || actual == m_heights[at]) {
        return;
    }
    ++m_corrections;
    const int delta = actual - m_heights[at];
    m_heights[at] = actual;
    for (std::size_t i = at + 1; i < m_tops.size(); ++i) {
        m_tops[i] += delta;
    }
    m_total += delta;
    for (const auto& [built, other] : m_built) {
        if (built > index) {
            place(built, other);
        }
    }
    updateGeometry();
}

void VirtualColumn::place(int index, QWidget* widget) {
    widget->setGeometry(rowRect(index));
}

void VirtualColumn::orderFocus() {
    if (!m_rows.focusTarget) {
        return;
    }
    // Rows are made as they come into view; the focus chain still goes in row order, right
    // after what comes before the column.
    QWidget* previous = previousInFocusChain();
    while (previous != this && (previous == nullptr || !(previous->focusPolicy() & Qt::TabFocus) ||
                                isAncestorOf(previous))) {
        previous = previous ? previous->previousInFocusChain() : this;
    }
    if (previous == this) {
        previous = nullptr;
    }
    for (const auto& [index, widget] : m_built) {
        QWidget* target = m_rows.focusTarget(widget);
        if (!target) {
            continue;
        }
        if (previous) {
            QWidget::setTabOrder(previous, target);
        }
        previous = target;
    }
}
