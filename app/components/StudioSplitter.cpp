/*
 * Gives the splitter one-pixel handles filled with the separator colour, and frames each workspace
 * place in a widget clamped to a minimum and maximum along the splitter's axis. StudioSlotFrame
 * holds one content widget at a time in a margin-free column. Its size hint offers the ideal size
 * along that axis and a nominal 400 across it.
 */
#include "components/StudioSplitter.h"

#include "theme/StudioTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

class HairlineHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Studio::color(Studio::Role::Separator));
    }
};

} // namespace

StudioSplitter::StudioSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent) {
    setHandleWidth(1);
    // Columns cannot collapse, so a drag stops at each column's minimum. Opaque resize moves the
    // columns live during the drag.
    setChildrenCollapsible(false);
    setOpaqueResize(true);
}

QSplitterHandle* StudioSplitter::createHandle() {
    return new HairlineHandle(orientation(), this);
}

StudioSlotFrame::StudioSlotFrame(Qt::Orientation orientation, int minimum, int ideal, int maximum,
                                 QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_ideal(ideal) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (orientation == Qt::Horizontal) {
        setMinimumWidth(minimum);
        setMaximumWidth(maximum);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        setMinimumHeight(minimum);
        setMaximumHeight(maximum);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    setAttribute(Qt::WA_TranslucentBackground);
}

void StudioSlotFrame::setContent(QWidget* content) {
    if (m_content) {
        // The old content is deleted later rather than at once, so replacing it from inside one of
        // its own events stays valid. A null content simply leaves the place empty.
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
        content->show();
    }
}

QSize StudioSlotFrame::sizeHint() const {
    // The cross axis has an expanding policy, so the layout may give it more than the nominal 400.
    return m_orientation == Qt::Horizontal ? QSize(m_ideal, 400) : QSize(400, m_ideal);
}
