#include "shell/workspace/StudioWorkspaceView.h"

#include "components/StudioSplitter.h"
#include "shell/keys/KeyboardInView.h"
#include "shell/keys/StudioKeys.h"
#include "shell/workspace/StudioPageStack.h"
#include "shell/workspace/StudioSidebar.h"
#include "theme/StudioText.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct Extent {
    int minimum, ideal, maximum;
};
constexpr Extent sidebarWidth{208, 230, 280};
constexpr Extent inspectorWidth{260, 300, 380};
constexpr Extent piRoomHeight{190, 285, QWIDGETSIZE_MAX};
constexpr int pageMinWidth = 620;
constexpr int pageMinHeight = 420;

bool takesTab(const QWidget* widget) {
    // A scroll area is walked through, not stopped at: its controls scroll it as they take
    // the keyboard.
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
           widget->isVisible() && widget->isEnabled() && !qobject_cast<const QScrollArea*>(widget);
}

// The scroll area a place shows its content in, if any.
QScrollArea* scrollAreaOf(QWidget* content) {
    if (!content) {
        return nullptr;
    }
    auto* area = qobject_cast<QScrollArea*>(content);
    if (!area) {
        area = content->findChild<QScrollArea*>();
    }
    return area && area->isVisible() && area->isEnabled() ? area : nullptr;
}

} // namespace

StudioWorkspaceView::StudioWorkspaceView(reelyard::StudioModel& studio, StudioSlots screens,
                                         QWidget* parent)
    : QWidget(parent), m_studio(studio), m_slots(std::move(screens)),
      m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setAttribute(Qt::WA_TranslucentBackground);
    new KeyboardInView(this);

    using M = reelyard::StudioModel;
    connect(&studio, &M::snapshotChanged, this, &StudioWorkspaceView::sync);
    connect(&studio, &M::sectionChanged, this, [this] {
        if (m_columns && m_studio.section() != m_pageSection) {
            rebuildPage(true);
        }
    });
    connect(&studio, &M::terminalVisibleChanged, this, [this] {
        QWidget* focus = QApplication::focusWidget();
        const bool hadKeys = m_piRoom && focus && m_piRoom->isAncestorOf(focus);
        const bool built = syncPiRoom(false);
        if (built) {
            focusPiRoom(); // the user showed it
        } else if (hadKeys && !m_studio.terminalVisible()) {
            focusPage(); // not the next stop Qt finds, at the top of the window
        }
    });
    connect(&studio, &M::terminalSessionIdChanged, this, [this] { syncPiRoom(true); });
    connect(&studio, &M::inspectorVisibleChanged, this, &StudioWorkspaceView::syncInspector);

    // Also out of the terminal, which keeps plain Tab for its program. Ctrl+Shift+Tab arrives
    // as Backtab with Ctrl and Shift, which the shortcut map matches as Ctrl+Shift+Tab on X11
    // and on every platform through its Backtab fallback; a Ctrl+Shift+Backtab sequence
    // would match only where the key is taken as it comes.
    const std::pair<QKeySequence, bool> areaKeys[] = {
        {StudioKeys::nextArea(), true},
        {StudioKeys::previousArea(), false},
    };
    for (const auto& [keys, next] : areaKeys) {
        // Also while nothing has the keyboard yet; never under the sheet or the alert.
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, next = next] {
            if (!m_studio.showCreateZuza() && !m_studio.errorMessage()) {
                walkPlaces(next);
            }
        });
    }
    sync();
}

QString StudioWorkspaceView::subtitle(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    return StudioText::displayLabel(snapshot.project.phase) + QStringLiteral(" \u00b7 ") +
           StudioText::displayLabel(snapshot.project.production.mode) + QStringLiteral(" mode");
}

QString StudioWorkspaceView::title(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    return QString::fromStdString(snapshot.project.title);
}

QWidget* StudioWorkspaceView::page() const {
    return m_pages ? m_pages->page() : nullptr;
}
QWidget* StudioWorkspaceView::sidebar() const {
    return m_sidebar ? m_sidebar->content() : nullptr;
}
QWidget* StudioWorkspaceView::piRoomPlace() const {
    return m_piRoom && !m_piRoom->isHidden() ? m_piRoom : nullptr;
}
QWidget* StudioWorkspaceView::piRoomSessionPlace() const {
    return m_piRoom;
}
QWidget* StudioWorkspaceView::inspectorPlace() const {
    return m_inspector;
}

void StudioWorkspaceView::sync() {
    if (!m_studio.snapshot()) {
        tearDown();
        return;
    }
    if (m_slots.ahead) {
        m_slots.ahead(*m_studio.snapshot());
    }
    if (!m_columns) {
        build(); // hands each new view the snapshot as it builds it
    } else {
        pushSnapshot();
    }
    updateTitles();
}

void StudioWorkspaceView::build() {
    if (m_slots.toolbar) {
        m_toolbar = m_slots.toolbar(m_studio, this);
        if (m_toolbar) {
            m_layout->addWidget(m_toolbar);
            pushSnapshot(m_toolbar);
        }
    }

    m_columns = new StudioSplitter(Qt::Horizontal, this);
    m_sidebar = new StudioSlotFrame(Qt::Horizontal, sidebarWidth.minimum, sidebarWidth.ideal,
                                    sidebarWidth.maximum, m_columns);
    if (m_slots.sidebar) {
        m_sidebar->setContent(m_slots.sidebar(m_studio, m_sidebar));
        pushSnapshot(m_sidebar->content());
        // As a section key does: the keyboard follows the user to the page they opened.
        if (auto* rows = qobject_cast<StudioSidebar*>(m_sidebar->content())) {
            connect(rows, &StudioSidebar::sectionChosen, this, &StudioWorkspaceView::focusPage);
        }
    }
    m_columns->installEventFilter(this);
    m_middle = new StudioSplitter(Qt::Vertical, m_columns);
    m_middle->installEventFilter(this);
    m_pages = new StudioPageStack(m_middle);
    m_pages->setMinimumSize(pageMinWidth, pageMinHeight);
    m_pages->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_middle->addWidget(m_pages);
    m_middle->setStretchFactor(0, 1);

    m_columns->addWidget(m_sidebar);
    m_columns->addWidget(m_middle);
    m_columns->setStretchFactor(0, 0);
    m_columns->setStretchFactor(1, 1);
    m_layout->addWidget(m_columns, 1);

    rebuildPage(false);
    syncPiRoom(true);
    syncInspector();
}

void StudioWorkspaceView::tearDown() {
    if (!m_columns && !m_toolbar) {
        return;
    }
    if (m_toolbar) {
        m_toolbar->deleteLater();
        m_toolbar = nullptr;
    }
    if (m_columns) {
        m_columns->hide();
        m_columns->deleteLater();
    }
    m_columns = nullptr;
    m_middle = nullptr;
    m_sidebar = nullptr;
    m_pages = nullptr;
    m_piRoom = nullptr;
    m_inspector = nullptr;
    m_title.clear();
    m_subtitle.clear();
}

void StudioWorkspaceView::rebuildPage(bool animated) {
    m_pageSection = m_studio.section();
    QWidget* page = m_slots.page ? m_slots.page(m_studio, m_pageSection, m_pages) : nullptr;
    m_pages->setPage(page, animated);
    pushSnapshot(page);
}

bool StudioWorkspaceView::syncPiRoom(bool newSession) {
    if (!m_middle) {
        return false;
    }
    const bool wanted = m_studio.terminalVisible();
    // A new identity ends the session it replaces, shown or hidden; hiding only hides, so the
    // program, its scrollback and its size stay while the film is open.
    if (m_piRoom && newSession && m_studio.terminalSessionId() != m_piRoomSession) {
        m_piRoom->hide();
        m_piRoom->deleteLater();
        m_piRoom = nullptr;
    }
    bool cameIntoView = false;
    if (m_piRoom && wanted == m_piRoom->isHidden()) {
        if (wanted) {
            m_piRoom->show();
            const int height = m_piRoomHiddenHeight >= piRoomHeight.minimum ? m_piRoomHiddenHeight
                                                                            : piRoomHeight.ideal;
            setPiRoomHeight(m_middle->height() - m_middle->handleWidth(), height);
            cameIntoView = true;
        } else {
            m_piRoomHiddenHeight = m_piRoom->height();
            m_piRoom->hide();
        }
    } else if (wanted && !m_piRoom) {
        // A session whose room was never shown starts when it first shows.
        m_piRoom = new StudioSlotFrame(Qt::Vertical, piRoomHeight.minimum, piRoomHeight.ideal,
                                       piRoomHeight.maximum, m_middle);
        m_piRoomSession = m_studio.terminalSessionId();
        if (m_slots.piRoom) {
            m_piRoom->setContent(m_slots.piRoom(m_studio, m_piRoom));
            pushSnapshot(m_piRoom->content());
        }
        m_middle->addWidget(m_piRoom);
        m_middle->setStretchFactor(m_middle->indexOf(m_piRoom), 0);
        shareMinimums();
        givePiRoomIdealHeight();
        return true;
    }
    shareMinimums();
    return cameIntoView;
}

void StudioWorkspaceView::givePiRoomIdealHeight() {
    // Before the column has its height the splitter would squeeze the room to its minimum
    // on the first layout: wait for a real height.
    m_piRoomWantsIdeal = m_middle->height() < pageMinHeight + piRoomHeight.ideal;
    const int total = std::max(m_middle->height(), pageMinHeight + piRoomHeight.ideal);
    setPiRoomHeight(total, piRoomHeight.ideal);
}

void StudioWorkspaceView::setPiRoomHeight(int total, int height) {
    // A room being replaced may still sit in the splitter, hidden, until it is deleted.
    QList<int> sizes(m_middle->count(), 0);
    sizes[0] = total - height;
    sizes[m_middle->indexOf(m_piRoom)] = height;
    m_middle->setSizes(sizes);
}

bool StudioWorkspaceView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && (watched == m_middle || watched == m_columns)) {
        // Before the splitter lays out its places for the new size.
        shareMinimums();
    }
    if (watched == m_middle && event->type() == QEvent::Resize && m_piRoom && m_piRoomWantsIdeal &&
        m_middle->height() >= pageMinHeight + piRoomHeight.minimum) {
        m_piRoomWantsIdeal = false;
        setPiRoomHeight(m_middle->height() - m_middle->handleWidth(), piRoomHeight.ideal);
    }
    return QWidget::eventFilter(watched, event);
}

void StudioWorkspaceView::shareMinimums() {
    // Where the window is smaller than the places ask for together (a window manager or a
    // small screen need not honour the window's minimum), their minimums give way in
    // proportion: the places share what there is instead of one being drawn over the next.
    struct Wanted {
        QWidget* place;
        int minimum;
    };
    const auto share = [](StudioSplitter* splitter, std::initializer_list<Wanted> all) {
        const bool across = splitter->orientation() == Qt::Horizontal;
        int asked = 0;
        int shown = 0;
        for (const Wanted& w : all) {
            if (w.place && !w.place->isHidden()) {
                asked += w.minimum;
                ++shown;
            }
        }
        const int space = (across ? splitter->width() : splitter->height()) -
                          std::max(0, shown - 1) * splitter->handleWidth();
        for (const Wanted& w : all) {
            if (!w.place) {
                continue;
            }
            // Never 0: the splitter would take the place's own hint for its minimum.
            const int minimum =
                asked <= space ? w.minimum : std::max(1, int(qint64(w.minimum) * space / asked));
            if (across) {
                w.place->setMinimumWidth(minimum);
            } else {
                w.place->setMinimumHeight(minimum);
            }
        }
    };
    if (!m_columns) {
        return;
    }
    // The page's own minimum width is the middle column's.
    share(m_columns, {{m_sidebar, sidebarWidth.minimum},
                      {m_pages, pageMinWidth},
                      {m_inspector, inspectorWidth.minimum}});
    share(m_middle, {{m_pages, pageMinHeight}, {m_piRoom, piRoomHeight.minimum}});
}

void StudioWorkspaceView::focusPiRoom() {
    // Never under the new-film sheet or the alert: those keep the keyboard.
    if (!m_piRoom || m_studio.showCreateZuza() || m_studio.errorMessage()) {
        return;
    }
    QWidget* room = m_piRoom->content();
    if (room && room->focusProxy()) {
        room->setFocus(Qt::OtherFocusReason);
    }
}

void StudioWorkspaceView::syncInspector() {
    if (!m_columns) {
        return;
    }
    const bool wanted = m_studio.inspectorVisible();
    if (m_inspector && !wanted) {
        m_inspector->hide();
        m_inspector->deleteLater();
        m_inspector = nullptr;
    }
    if (wanted && !m_inspector) {
        m_inspector = new StudioSlotFrame(Qt::Horizontal, inspectorWidth.minimum,
                                          inspectorWidth.ideal, inspectorWidth.maximum, m_columns);
        if (m_slots.inspector) {
            m_inspector->setContent(m_slots.inspector(m_studio, m_inspector));
            pushSnapshot(m_inspector->content());
        }
        m_columns->addWidget(m_inspector);
        m_columns->setStretchFactor(2, 0);
        const int total =
            std::max(m_columns->width(), sidebarWidth.ideal + pageMinWidth + inspectorWidth.ideal);
        QList<int> sizes = m_columns->sizes();
        if (sizes.size() == 3) {
            const int side = sizes[0] > 0 ? sizes[0] : sidebarWidth.ideal;
            m_columns->setSizes(
                {side, total - side - inspectorWidth.ideal - 2, inspectorWidth.ideal});
        }
    }
    shareMinimums();
}

void StudioWorkspaceView::pushSnapshot(QWidget* view) {
    const auto& snapshot = m_studio.snapshot();
    if (!view || !snapshot) {
        return;
    }
    if (auto* hosted = dynamic_cast<StudioSnapshotView*>(view)) {
        hosted->setSnapshot(*snapshot);
    }
}

void StudioWorkspaceView::pushSnapshot() {
    pushSnapshot(m_toolbar);
    pushSnapshot(sidebar());
    pushSnapshot(page());
    if (m_piRoom) {
        pushSnapshot(m_piRoom->content());
    }
    if (m_inspector) {
        pushSnapshot(m_inspector->content());
    }
}

void StudioWorkspaceView::updateTitles() {
    const auto& snapshot = m_studio.snapshot();
    if (!snapshot) {
        return;
    }
    const QString title = StudioWorkspaceView::title(*snapshot);
    const QString subtitle = StudioWorkspaceView::subtitle(*snapshot);
    if (window() != this) {
        window()->setWindowTitle(title);
    }
    if (title == m_title && subtitle == m_subtitle) {
        return;
    }
    m_title = title;
    m_subtitle = subtitle;
    emit titlesChanged(title, subtitle);
}

std::array<QWidget*, StudioWorkspaceView::placeCount> StudioWorkspaceView::places() const {
    if (!m_columns) {
        return {};
    }
    return {m_sidebar, m_toolbar.data(), m_pages, m_inspector, m_piRoom};
}

int StudioWorkspaceView::placeOf(const QWidget* widget) const {
    const auto all = places();
    for (int i = 0; i < placeCount; ++i) {
        if (widget && all[i] && (all[i] == widget || all[i]->isAncestorOf(widget))) {
            return i;
        }
    }
    return -1;
}

std::array<QList<QWidget*>, StudioWorkspaceView::placeCount>
StudioWorkspaceView::stopsByPlace() const {
    std::array<QList<QWidget*>, placeCount> stops;
    if (!m_columns) {
        return stops;
    }
    // Each place keeps the order of the window's focus chain, which its views set for their
    // own controls; the places themselves go in reading order.
    QWidget* top = window();
    for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain()) {
        if (takesTab(w)) {
            if (const int place = placeOf(w); place >= 0) {
                stops[std::size_t(place)].append(w);
            }
        }
    }
    // A page or an inspector with nothing that takes the keyboard offers its scroll area, so
    // the keys can still scroll it.
    const std::pair<int, QWidget*> scrolling[] = {
        {int(Place::page), page()},
        {int(Place::inspector), m_inspector ? m_inspector->content() : nullptr}};
    for (const auto& [place, content] : scrolling) {
        if (stops[std::size_t(place)].isEmpty()) {
            if (QScrollArea* area = scrollAreaOf(content)) {
                stops[std::size_t(place)].append(area);
            }
        }
    }
    // The terminal takes no Tab of its own (it keeps Tab for its program) and is still the
    // Pi room's last stop, below the room's header.
    if (QWidget* terminal = piRoomTerminal()) {
        stops[std::size_t(Place::piRoom)].append(terminal);
    }
    return stops;
}

QWidget* StudioWorkspaceView::piRoomTerminal() const {
    QWidget* room = m_piRoom ? m_piRoom->content() : nullptr;
    QWidget* terminal = room ? room->focusProxy() : nullptr;
    return terminal && terminal->isVisible() && terminal->isEnabled() ? terminal : nullptr;
}

QList<QWidget*> StudioWorkspaceView::tabStops() const {
    QList<QWidget*> all;
    for (const QList<QWidget*>& place : stopsByPlace()) {
        all.append(place);
    }
    return all;
}

void StudioWorkspaceView::giveFocus(QWidget* stop, Qt::FocusReason reason) {
    stop->setFocus(reason); // which brings it into view
}

bool StudioWorkspaceView::walkFocus(bool next) {
    const auto byPlace = stopsByPlace();
    QList<QWidget*> stops;
    for (const QList<QWidget*>& place : byPlace) {
        stops.append(place);
    }
    if (stops.isEmpty()) {
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    qsizetype at = stops.indexOf(focus);
    for (qsizetype i = 0; at < 0 && focus && i < stops.size(); ++i) {
        if (stops[i]->isAncestorOf(focus)) {
            at = i;
        }
    }
    qsizetype to = 0;
    if (at >= 0) {
        to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    } else if (const int place = placeOf(focus); place >= 0) {
        // The focus rests on something Tab does not stop at (a clicked label, the terminal):
        // go on from where it sits in its place.
        QHash<const QWidget*, int> chain;
        QWidget* top = window();
        int index = 0;
        for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain()) {
            chain.insert(w, index++);
        }
        const int here = chain.value(focus, -1);
        qsizetype before = 0;
        for (int p = 0; p < place; ++p) {
            before += byPlace[std::size_t(p)].size();
        }
        const QList<QWidget*>& own = byPlace[std::size_t(place)];
        qsizetype after = 0; // stops of the own place that come before the focus
        while (after < own.size() && chain.value(own[after], -1) < here) {
            ++after;
        }
        to = next ? (before + after) % stops.size()
                  : (before + after - 1 + stops.size()) % stops.size();
    } else {
        to = next ? 0 : stops.size() - 1;
    }
    giveFocus(stops[to], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool StudioWorkspaceView::walkPlaces(bool next) {
    const auto byPlace = stopsByPlace();
    const int from = placeOf(QApplication::focusWidget());
    for (int step = 1; step <= placeCount; ++step) {
        int place = 0;
        if (from < 0) {
            place = next ? step - 1 : placeCount - step;
        } else {
            place = (from + (next ? step : placeCount - step)) % placeCount;
        }
        if (place != from && !byPlace[std::size_t(place)].isEmpty()) {
            // The Pi room is entered at its terminal, where the keys are wanted.
            QWidget* terminal = place == int(Place::piRoom) ? piRoomTerminal() : nullptr;
            giveFocus(terminal ? terminal : byPlace[std::size_t(place)].first(),
                      next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void StudioWorkspaceView::focusPage() {
    givePageTheKeyboard(true);
}

void StudioWorkspaceView::focusPageArea() {
    givePageTheKeyboard(false);
}

void StudioWorkspaceView::givePageTheKeyboard(bool firstControl) {
    if (!m_pages || m_studio.showCreateZuza() || m_studio.errorMessage()) {
        return;
    }
    // A page just made, or just handed its film, lays itself out on the next turn of the event
    // loop: judged before, its first control would still stand where the layout has not put it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto byPlace = stopsByPlace();
    const QList<QWidget*>& stops = byPlace[std::size_t(Place::page)];
    // The page opens at its top, its headline first: its first control takes the keyboard only
    // where the top shows it whole, else the page itself does and Tab goes on into it.
    if (firstControl && !stops.isEmpty() && KeyboardInView::isInView(stops.first())) {
        stops.first()->setFocus(Qt::OtherFocusReason);
    } else if (QScrollArea* area = scrollAreaOf(page())) {
        area->setFocus(Qt::OtherFocusReason);
    } else {
        m_pages->setFocus(Qt::OtherFocusReason); // a page with nothing to take the keys
    }
}

bool StudioWorkspaceView::focusNextPrevChild(bool next) {
    return walkFocus(next) || QWidget::focusNextPrevChild(next);
}
