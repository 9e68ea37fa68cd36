#include "pages/overview/IssueStrip.h"

#include "pages/overview/IssueRow.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace {
constexpr int rowSpacing = 10;
// Rows are built this far above and below the screen, so a scroll finds them ready.
constexpr int overscan = 400;
// Before the strip is on screen, the rows of a first screenful are built.
constexpr int unshownBand = 1200;
} // namespace

// The rows of the strip, each placed at its own top; a row is built when it comes near the
// screen and dropped when it moves away. Heights of unbuilt rows are estimated from the length
// of their texts and replaced by the real ones once built.
class IssueList : public QWidget {
public:
    explicit IssueList(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        watchAncestors();
    }

    void setIssues(const std::vector<reelbase::ZuzaIssue>& issues) {
        const std::size_t count = issues.size();
        for (auto it = m_rows.lower_bound(int(count)); it != m_rows.end();) {
            delete it->second;
            it = m_rows.erase(it);
        }
        m_issues.resize(count);
        m_heights.resize(count, -1);
        for (std::size_t i = 0; i < count; ++i) {
            const auto& issue = issues[i];
            auto& held = m_issues[i];
            if (held.code == issue.code && held.message == issue.message &&
                held.blocking == issue.blocking) {
                continue;
            }
            held = issue;
            m_heights[i] = -1;
            if (IssueRow* row = this->row(int(i))) {
                row->setIssue(issue);
            }
        }
        relayout();
    }

    int count() const { return int(m_issues.size()); }
    int builtCount() const { return int(m_rows.size()); }
    IssueRow* row(int index) const {
        const auto found = m_rows.find(index);
        return found == m_rows.end() ? nullptr : found->second;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        if (width == m_width) {
            return total();
        }
        int sum = 0;
        for (std::size_t i = 0; i < m_issues.size(); ++i) {
            sum += estimate(i, width);
        }
        return sum + rowSpacing * std::max(0, count() - 1);
    }
    QSize sizeHint() const override {
        const int width = 480;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ParentChange) {
            watchAncestors();
        }
        if (event->type() == QEvent::Show) {
            sync();
        }
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (width() != m_width) {
            m_width = width();
            std::fill(m_heights.begin(), m_heights.end(), -1);
            relayout();
        } else {
            sync();
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A scroll moves the page's column; a window or viewport resize changes the band.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
            event->type() == QEvent::Show) {
            sync();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void watchAncestors() {
        for (const auto& watched : m_watched) {
            if (watched) {
                watched->removeEventFilter(this);
            }
        }
        m_watched.clear();
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            w->installEventFilter(this);
            m_watched.emplace_back(w);
            if (w->isWindow()) {
                break;
            }
        }
    }

    // The height of a row whose message and code each take one line, and the line steps.
    void measureOneLine() const {
        if (m_oneLine > 0) {
            return;
        }
        IssueRow probe;
        probe.setIssue({"x", "x", false, {}});
        m_oneLine = std::max(1, probe.heightForWidth(1000));
        const QFontMetrics message(probe.messageLabel()->font());
        const QFontMetrics code(probe.codeLabel()->font());
        m_messageStep = message.lineSpacing();
        m_messageChar = std::max(1, message.averageCharWidth());
        m_codeStep = code.lineSpacing();
        m_codeChar = std::max(1, code.averageCharWidth());
        m_textInset = message.height() + 10; // the mark, as tall as a line, and the spacing
    }

    int estimate(std::size_t index, int width) const {
        if (width == m_width && m_heights[index] >= 0) {
            return m_heights[index];
        }
        measureOneLine();
        const int room = std::max(1, width - m_textInset);
        const auto lines = [room](std::size_t chars, int charWidth) {
            return std::max(1, int(std::ceil(double(chars) * charWidth / room)));
        };
        const auto& issue = m_issues[index];
        return m_oneLine + (lines(issue.message.size(), m_messageChar) - 1) * m_messageStep +
               (lines(issue.code.size(), m_codeChar) - 1) * m_codeStep;
    }

    int total() const {
        return m_tops.empty() ? 0 : m_tops.back() + estimate(m_tops.size() - 1, m_width);
    }

    void computeTops() {
        m_tops.resize(m_issues.size());
        int top = 0;
        for (std::size_t i = 0; i < m_issues.size(); ++i) {
            m_tops[i] = top;
            top += estimate(i, m_width) + rowSpacing;
        }
    }

    void relayout() {
        computeTops();
        updateGeometry();
        sync();
    }

    // The part of the list not clipped by its ancestors, in its own coordinates.
    std::pair<int, int> band() const {
        if (!isVisible()) {
            return {0, unshownBand};
        }
        QRect clip = rect();
        QPoint origin;
        for (const QWidget* w = this; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
            origin += w->pos();
            clip &= QRect(-origin, w->parentWidget()->size());
        }
        if (clip.isEmpty()) {
            return {0, 0};
        }
        return {clip.top(), clip.bottom() + 1};
    }

    void sync() {
        if (m_syncing) {
            return;
        }
        m_syncing = true;
        // Building rows may correct their heights and move the rows below; twice settles it.
        for (int pass = 0; pass < 3 && syncOnce(); ++pass) {
        }
        m_syncing = false;
    }

    // Returns whether a built row's real height differed from the estimate.
    bool syncOnce() {
        auto [top, bottom] = band();
        int first = 0;
        int last = -1;
        if (bottom > top && !m_tops.empty()) {
            top -= overscan;
            bottom += overscan;
            first = int(std::upper_bound(m_tops.begin(), m_tops.end(), top) - m_tops.begin()) - 1;
            first = std::max(0, first);
            last = int(std::lower_bound(m_tops.begin(), m_tops.end(), bottom) - m_tops.begin()) - 1;
        }
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (it->first < first || it->first > last) {
                delete it->second;
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
        bool moved = false;
        for (int index = first; index <= last; ++index) {
            IssueRow*& row = m_rows[index];
            if (!row) {
                row = new IssueRow(this);
                row->setIssue(m_issues[std::size_t(index)]);
            }
            if (m_width > 0 && m_heights[std::size_t(index)] < 0) {
                const int real = row->heightForWidth(m_width);
                const int height = real > 0 ? real : row->sizeHint().height();
                moved |= height != estimate(std::size_t(index), m_width);
                m_heights[std::size_t(index)] = height;
            }
        }
        if (moved) {
            computeTops();
            updateGeometry();
        }
        for (const auto& [index, row] : m_rows) {
            row->setGeometry(0, m_tops[std::size_t(index)], width(),
                             estimate(std::size_t(index), m_width));
            row->show();
        }
        return moved;
    }

    std::vector<reelbase::ZuzaIssue> m_issues;
    std::vector<int> m_heights; // measured at m_width; -1 until the row was built
    std::vector<int> m_tops;
    std::map<int, IssueRow*> m_rows;
    std::vector<QPointer<QWidget>> m_watched;
    int m_width = -1;
    bool m_syncing = false;
    mutable int m_oneLine = 0;
    mutable int m_messageStep = 0;
    mutable int m_messageChar = 1;
    mutable int m_codeStep = 0;
    mutable int m_codeChar = 1;
    mutable int m_textInset = 0;
};

IssueStrip::IssueStrip(QWidget* parent) : StudioPanel(parent, 10), m_list(new IssueList(this)) {
    body()->addWidget(Studio::makePanelTitle(tr("Notes"), this));
    body()->addWidget(m_list);
}

QString IssueStrip::markSymbol(bool blocking) {
    return blocking ? QStringLiteral("exclamationmark.triangle.fill")
                    : QStringLiteral("info.circle.fill");
}

Studio::Role IssueStrip::markRole(bool blocking) {
    return blocking ? Studio::Role::Fail : Studio::Role::Accent;
}

void IssueStrip::setIssues(const std::vector<reelbase::ZuzaIssue>& issues) {
    m_list->setIssues(issues);
}

int IssueStrip::rowCount() const {
    return m_list->count();
}

IssueRow* IssueStrip::row(int index) const {
    return m_list->row(index);
}

int IssueStrip::builtRowCount() const {
    return m_list->builtCount();
}
