/*
 * Keeps a QLabel's wrapped height for up to three recent widths, each stored with everything the
 * layout depends on. A later ask with an equal key returns the stored height without laying the
 * text out again. A style, font or screen change empties the store.
 */
#include "components/StudioLabel.h"

#include <QEvent>

StudioLabel::Key StudioLabel::keyFor(int width) const {
    return {width,    text(),     font(),      contentsMargins(), margin(),
            indent(), alignment(), wordWrap(), textFormat()};
}

int StudioLabel::heightForWidth(int width) const {
    if (!wordWrap()) {
        return QLabel::heightForWidth(width); // one line: nothing is laid out
    }
    Key key = keyFor(width);
    for (const Kept& kept : m_kept) {
        if (kept.key == key) {
            return kept.height;
        }
    }
    const int height = QLabel::heightForWidth(width);
    // While fewer than three heights are kept, each miss is appended. After that, m_next walks 0,
    // 1, 2, 0 and overwrites the oldest entry, so a fourth width replaces the first one.
    if (m_kept.size() < keptWidths) {
        m_kept.push_back({std::move(key), height});
    } else {
        m_kept[m_next] = {std::move(key), height};
        m_next = (m_next + 1) % keptWidths;
    }
    return height;
}

void StudioLabel::changeEvent(QEvent* event) {
    // A new style or screen can change the metrics without changing the font's value.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::ScreenChangeInternal) {
        m_kept.clear();
        // The ring restarts at slot 0 along with the cleared vector, so refilling appends again
        // before it overwrites.
        m_next = 0;
    }
    QLabel::changeEvent(event);
}
