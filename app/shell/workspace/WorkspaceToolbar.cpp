/*
 * Builds the workspace's top bar from the model's state: a stacked title and subtitle with a
 * status badge, a busy row that fades in and out, and four tool buttons, the last opening a menu
 * of project commands. The constructor wires the buttons and menu actions straight to model calls,
 * and four model change signals to sync, which refreshes the busy row and both toggles.
 * setSnapshot fills the titles and badge, and the constructor calls it once when the model already
 * holds a snapshot. The busy row's visibility is shared by fadeBusy, which shows it as a fade
 * toward 1 starts, and the fade handler, which hides it once opacity reaches zero while the model
 * is idle.
 */
#include "shell/workspace/WorkspaceToolbar.h"

#include "components/BusySpinner.h"
#include "components/ElidedLabel.h"
#include "components/FocusRing.h"
#include "components/StatusBadge.h"
#include "components/StudioPanel.h"
#include "shell/workspace/StudioWorkspaceView.h"
#include "theme/StudioIcons.h"
#include "theme/StudioMotion.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using reelyard::StudioModel;

namespace {
// Cap on the activity label's width; sync also keeps the label's minimum at its text width up to
// this cap.
constexpr int activityMaxWidth = 260;
// A film's name up to this width shows whole; only a longer one is cut, in its middle.
constexpr int activityFilmMaxWidth = 560;
// Length of the busy row's fade in either direction, passed to Studio::easeOut.
constexpr double busyFadeSeconds = 0.2;

// A tool button with a menu whose arrow follows its title, centred on the title's line: the
// style's own arrow hangs in the bottom corner, below the baseline.
class MenuToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    // Adds the arrow's room to the plain hint: a plain width of 80 px becomes 80 + 4 + 8 = 92,
    // height unchanged.
    QSize sizeHint() const override {
        const QSize plain = QToolButton::sizeHint(); // no room for an arrow in this mode
        return {plain.width() + arrowGap + arrowSide, plain.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // HasMenu is cleared so the style draws no arrow of its own; the arrow is painted by hand
    // below.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.features &= ~QStyleOptionToolButton::HasMenu;
        // The panel over the whole button, then the icon and title in the room the arrow
        // leaves (the style sets the title after the icon, from the leading edge), then the
        // arrow after the title.
        QStyleOptionToolButton panel = option;
        // With text and icon cleared, this pass draws only the button's background and frame.
        panel.text.clear();
        panel.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, panel);
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        QStyleOptionToolButton label = option;
        // The label's room stops 12 px (arrowGap + arrowSide) short of the trailing frame edge,
        // which is where the arrow goes.
        label.rect = rect().adjusted(frame, frame, -frame - arrowGap - arrowSide, -frame);
        // A pressed or checked button shifts its label as the style shifts its own, and the arrow
        // follows because titleRight is measured from label.rect.
        if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
            label.rect.translate(
                style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        }
        painter.drawControl(QStyle::CE_ToolButtonLabel, label);
        // Estimates where the title ends; for example a label left of 3, a 15 px icon, the 4 px
        // gap and a 40 px title give 62, so the arrow spans 66 to 74. Keep iconGap in step with
        // the style's spacing or the arrow drifts off the title.
        const int titleRight = label.rect.left() + option.iconSize.width() + iconGap +
                               option.fontMetrics.horizontalAdvance(option.text);
        // The title is centred vertically in the label's room, and so is the arrow.
        QStyleOption arrow = option;
        arrow.rect = QRect(titleRight + arrowGap, 0, arrowSide, arrowSide);
        // Only the vertical centre moves, onto the label's centre; the horizontal position from
        // titleRight stays.
        arrow.rect.moveCenter(QPoint(arrow.rect.center().x(), label.rect.center().y()));
        painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
    }

private:
    static constexpr int iconGap = 4; // the style's room between icon and title
    static constexpr int arrowGap = 4;
    static constexpr int arrowSide = 8;
};

// Every toolbar button shares this look: auto-raised, text beside a 15 px icon, Callout font and a
// focus ring.
QToolButton* toolButton(const QString& title, QWidget* parent, bool withMenu = false) {
    auto* button = withMenu ? new MenuToolButton(parent) : new QToolButton(parent);
    button->setText(title);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(Studio::font(Studio::TextStyle::Callout));
    button->setIconSize(QSize(15, 15));
    // Tab reaches it (a tool button takes no focus by default).
    button->setFocusPolicy(Qt::TabFocus);
    FocusRing::attach(button, 6);
    return button;
}

void setSymbol(QToolButton* button, const QString& symbol) {
    button->setIcon(Studio::symbolIcon(symbol, Studio::color(Studio::Role::Secondary)));
}
} // namespace

// The filled symbol marks a visible room; the help text names what a click would do, not the
// current state.
WorkspaceToolbar::Toggle WorkspaceToolbar::piRoomToggle(bool terminalVisible) {
    return terminalVisible ? Toggle{QStringLiteral("terminal.fill"), tr("Hide the Pi room")}
                           : Toggle{QStringLiteral("terminal"), tr("Show the Pi room")};
}

// The symbol is the same in both states; only the help text changes.
WorkspaceToolbar::Toggle WorkspaceToolbar::inspectorToggle(bool inspectorVisible) {
    return {QStringLiteral("sidebar.trailing"),
            inspectorVisible ? tr("Hide the inspector") : tr("Show the inspector")};
}

// Splits the film off only when the activity ends in an em dash and exactly that film: "Rendering
// — Dune" with film "Dune" gives {"Rendering", "Dune"}. An empty film or any other tail keeps the
// whole activity and leaves the film empty.
WorkspaceToolbar::BusyLine WorkspaceToolbar::busyLine(const QString& activity,
                                                      const QString& film) {
    const QString suffix = QStringLiteral(" \u2014 ") + film;
    if (film.isEmpty() || !activity.endsWith(suffix)) {
        return {activity, {}};
    }
    return {activity.left(activity.size() - suffix.size()), film};
}

// The labels, badge, busy row and spinner start without a parent; adding them to the layouts below
// reparents them into this toolbar.
WorkspaceToolbar::WorkspaceToolbar(StudioModel& studio, QWidget* parent)
    : QWidget(parent), m_studio(studio), m_title(new ElidedLabel), m_subtitle(new ElidedLabel),
      m_badge(new StatusBadge), m_busy(new QWidget), m_spinner(new BusySpinner),
      m_activity(new ElidedLabel), m_activityFilm(new ElidedLabel),
      m_busyFade(new AnimatedValue(this, 0.0)), m_refresh(toolButton(tr("Refresh"), this)),
      m_piRoom(toolButton(tr("Pi room"), this)), m_inspector(toolButton(tr("Inspector"), this)),
      m_more(toolButton(tr("More"), this, true)), m_menu(new QMenu(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 12, 8);
    layout->setSpacing(8);
    // One line each, cut at the tail; the title gives up its room before the busy text does.
    m_title->setFont(Studio::font(Studio::TextStyle::Headline));
    m_title->setColor(Studio::color(Studio::Role::Primary));
    m_subtitle->setFont(Studio::font(Studio::TextStyle::Caption));
    m_subtitle->setColor(Studio::color(Studio::Role::Secondary));
    // Both title lines elide at the tail and keep a fixed height; their Preferred width lets them
    // shrink before the fixed-width busy labels.
    for (ElidedLabel* label : {m_title, m_subtitle}) {
        label->setElideMode(Qt::ElideRight);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    layout->addLayout(titles);
    layout->addSpacing(6);
    layout->addWidget(m_badge, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    auto* busy = new QHBoxLayout(m_busy);
    busy->setContentsMargins(0, 0, 0, 0);
    busy->setSpacing(8);
    busy->addWidget(m_spinner);
    m_activity->setFont(Studio::font(Studio::TextStyle::Caption));
    m_activity->setColor(Studio::color(Studio::Role::Secondary));
    m_activity->setElideMode(Qt::ElideRight);
    // Its own width up to the frame's, kept as a minimum: the title shortens first.
    m_activity->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_activity->setMaximumWidth(activityMaxWidth);
    m_activityFilm->setFont(Studio::font(Studio::TextStyle::Caption));
    m_activityFilm->setColor(Studio::color(Studio::Role::Primary));
    m_activityFilm->setElideMode(Qt::ElideMiddle);
    // Fixed like the activity label, so the film name keeps the width sync gives it and is cut
    // only past 560 px.
    m_activityFilm->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_activityFilm->setMaximumWidth(activityFilmMaxWidth);
    m_activityFilm->hide();
    // The stretches above and below centre the one or two busy lines vertically beside the
    // spinner.
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addStretch(1);
    lines->addWidget(m_activity);
    lines->addWidget(m_activityFilm);
    lines->addStretch(1);
    busy->addLayout(lines);
    layout->addWidget(m_busy);
    // The row starts transparent and hidden, matching the animation's start value of 0, so the
    // first fade in rises from nothing.
    auto* fade = new QGraphicsOpacityEffect(m_busy);
    fade->setOpacity(0);
    m_busy->setGraphicsEffect(fade);
    m_busy->hide();
    // Hides only at zero opacity while the model is still idle; if work resumed during a fade-out,
    // fadeBusy has already retargeted to 1 and the row stays.
    connect(m_busyFade, &AnimatedValue::valueChanged, this, [this, fade](qreal opacity) {
        fade->setOpacity(opacity);
        if (opacity <= 0 && !m_studio.isBusy()) {
            m_busy->hide();
        }
    });

    setSymbol(m_refresh, QStringLiteral("arrow.clockwise"));
    m_refresh->setToolTip(tr("Refresh project"));
    setSymbol(m_more, QStringLiteral("ellipsis.circle"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setMenu(m_menu);
    for (QToolButton* button : {m_refresh, m_piRoom, m_inspector, m_more}) {
        layout->addWidget(button);
    }

    connect(m_menu->addAction(tr("Recover interrupted work")), &QAction::triggered, &m_studio,
            &StudioModel::recover);
    connect(m_menu->addAction(tr("Reveal project in file manager")), &QAction::triggered, this,
            [this] {
                // Does nothing while no snapshot is loaded; otherwise reveals the snapshot's run
                // manifest path.
                if (const auto& snapshot = m_studio.snapshot()) {
                    m_studio.platformServices().revealInFileManager(
                        QString::fromStdString(snapshot->runManifest.string()));
                }
            });
    m_menu->addSeparator();
    connect(m_menu->addAction(tr("Close project")), &QAction::triggered, &m_studio,
            &StudioModel::closeProject);

    // The toggles only flip the model's flags; the model's change signals bring the new icon and
    // tooltip back through sync.
    connect(m_refresh, &QToolButton::clicked, &m_studio, &StudioModel::refresh);
    connect(m_piRoom, &QToolButton::clicked, this,
            [this] { m_studio.setTerminalVisible(!m_studio.terminalVisible()); });
    connect(m_inspector, &QToolButton::clicked, this,
            [this] { m_studio.setInspectorVisible(!m_studio.inspectorVisible()); });
    for (auto signal :
         {&StudioModel::isBusyChanged, &StudioModel::activityChanged,
          &StudioModel::terminalVisibleChanged, &StudioModel::inspectorVisibleChanged}) {
        connect(&m_studio, signal, this, &WorkspaceToolbar::sync);
    }
    // Run once so the toggles and busy row show the model's state before any signal fires.
    sync();
    if (const auto& snapshot = m_studio.snapshot()) {
        setSnapshot(*snapshot);
    }
}

void WorkspaceToolbar::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    m_title->setText(StudioWorkspaceView::title(snapshot));
    m_subtitle->setText(StudioWorkspaceView::subtitle(snapshot));
    m_badge->setStatus(QString::fromStdString(snapshot.project.status));
}

// Reports 0 while the row is hidden, whatever value the animation still holds.
qreal WorkspaceToolbar::busyOpacity() const {
    return m_busy->isHidden() ? 0.0 : m_busyFade->value();
}

// Skips when the animation already heads the requested way, judged by its target, so repeated
// syncs never restart a fade in progress.
void WorkspaceToolbar::fadeBusy(bool busy) {
    if (busy == (m_busyFade->target() > 0)) {
        return;
    }
    if (busy) {
        // Shown before fading in; hiding is left to the fade handler once opacity reaches zero.
        m_busy->show();
    }
    m_busyFade->animateTo(busy ? 1.0 : 0.0, Studio::easeOut(busyFadeSeconds));
}

void WorkspaceToolbar::sync() {
    // The activity text stays during the fade-out, so the row does not empty as it goes.
    if (m_studio.isBusy()) {
        const BusyLine line = busyLine(m_studio.activity(), m_studio.activityFilm());
        m_activity->setText(line.activity);
        // The minimum becomes the text's own width capped at 260, so a text that wants 300 px
        // stays at 260 and is elided while the title gives up room first.
        m_activity->setMinimumWidth(std::min(activityMaxWidth, m_activity->sizeHint().width()));
        m_activityFilm->setText(line.film);
        m_activityFilm->setMinimumWidth(
            std::min(activityFilmMaxWidth, m_activityFilm->sizeHint().width()));
        // The film line appears only when busyLine found the film at the end of the activity.
        m_activityFilm->setVisible(!line.film.isEmpty());
    }
    fadeBusy(m_studio.isBusy());
    const Toggle pi = piRoomToggle(m_studio.terminalVisible());
    setSymbol(m_piRoom, pi.symbol);
    m_piRoom->setToolTip(pi.help);
    const Toggle inspector = inspectorToggle(m_studio.inspectorVisible());
    setSymbol(m_inspector, inspector.symbol);
    m_inspector->setToolTip(inspector.help);
}

// Fills the bar with the recessed colour and draws a one-pixel separator along its bottom row.
void WorkspaceToolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Studio::color(Studio::Role::Recessed));
    p.fillRect(QRect(0, height() - 1, width(), 1), Studio::color(Studio::Role::Separator));
}
