/*
 * Hosts the Pi room: a header row with an icon, a caption, the terminal's title, a status dot, a
 * status text and a restart button, above either a terminal view or an unavailable notice. sync
 * builds the TerminalModel and TerminalView once the model offers a terminal command and a film is
 * known, and deletes them when the command goes away. updateHeader refreshes the header from the
 * model's state. Before a session ends, the room answers the model's question, asking the user in
 * a window-modal box while a program runs. Terminal links and notifications are passed on to the
 * platform services.
 */
#include "shell/piroom/PiRoom.h"

#include "components/ElidedLabel.h"
#include "components/EmptyStage.h"
#include "components/FocusRing.h"
#include "components/StudioPanel.h"
#include "pages/kit/ProjectFileAccess.h"
#include "shell/keys/StudioKeys.h"
#include "theme/StudioIcons.h"

#include <shellglass/Availability.h>
#include <shellglass/TerminalModel.h>
#include <shellglass/TerminalView.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSysInfo>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Header height and status-dot diameter, in pixels.
constexpr int headerHeight = 34;
constexpr int dotSize = 7;
constexpr qreal headerShade = 0.28;

// True while this room's restart button renews the session: the room built for the new
// identity takes the keyboard, as the user asked for it.
bool restartRequested = false;

// Paints a filled circle in whatever role dotRole gives at paint time, so updateHeader only needs
// to call update.
class Dot : public QWidget {
public:
    explicit Dot(PiRoom* room) : QWidget(room), m_room(room) { setFixedSize(dotSize, dotSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Studio::color(m_room->dotRole()));
        p.drawEllipse(QRectF(rect()));
    }

private:
    PiRoom* m_room;
};

class Header : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Studio::color(Studio::Role::OnAccent, headerShade));
    }
};
} // namespace

QMap<QString, QString> PiRoom::environment(const QMap<QString, QString>& studioEnvironment,
                                           const QString& runManifest) {
    QMap<QString, QString> merged = studioEnvironment;
    // insert replaces any studio value under the same key, so the film's run manifest always wins.
    merged.insert(QStringLiteral("VORN_ZUZA_RUN_MANIFEST"), runManifest);
    return merged;
}

bool PiRoom::isLive(bool processExited, bool rendererHealthy) {
    return !processExited && rendererHealthy;
}

QString PiRoom::statusText(bool processExited, const QString& engineName) {
    if (processExited) {
        return QStringLiteral("SESSION ENDED");
    }
    // statusText(true, anything) gives "SESSION ENDED"; statusText(false, "abc") gives "ABC ·
    // LOCAL".
    return engineName.toUpper() + QStringLiteral(" \u00b7 LOCAL");
}

PiRoom::PiRoom(reelyard::StudioModel& studio, QWidget* parent)
    : QWidget(parent), m_studio(studio), m_engineName(shellglass::availability().engineName),
      m_header(new Header(this)), m_title(new ElidedLabel), m_dot(new Dot(this)),
      m_status(new QLabel), m_restart(new QToolButton),
      m_notice(new EmptyStage(tr("Pi room unavailable"), {}, QStringLiteral("terminal"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header->setFixedHeight(headerHeight);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(14, 0, 14, 0);
    header->setSpacing(10);
    auto* name = new QLabel;
    name->setPixmap(Studio::symbolPixmap(
        QStringLiteral("terminal"), Studio::color(Studio::Role::Accent), 12, devicePixelRatioF()));
    header->addWidget(name);
    auto* caption =
        Studio::makeLabel(tr("Pi room"), Studio::font(Studio::TextStyle::Caption, QFont::DemiBold),
                          Studio::Role::Accent);
    header->addWidget(caption);
    m_title->setFont(Studio::font(Studio::TextStyle::Caption));
    m_title->setColor(Studio::color(Studio::Role::Secondary));
    m_title->setElideMode(Qt::ElideRight);
    header->addWidget(m_title, 1);
    header->addWidget(m_dot);
    QFont statusFont = Studio::monoFont(9, QFont::DemiBold);
    Studio::style(m_status, statusFont, Studio::Role::Tertiary);
    header->addWidget(m_status);
    m_restart->setAutoRaise(true);
    m_restart->setIcon(Studio::symbolIcon(QStringLiteral("arrow.clockwise"),
                                          Studio::color(Studio::Role::Secondary)));
    m_restart->setToolTip(tr("Restart Pi session"));
    m_restart->setFocusPolicy(Qt::TabFocus);
    FocusRing::attach(m_restart, 6);
    header->addWidget(m_restart);
    layout->addWidget(m_header);
    layout->addWidget(m_notice, 1);
    // Drops the notice's own minimum height so the room can shrink down to its header.
    m_notice->setMinimumHeight(0);

    // restart() holds the flag true only while restartTerminalSession runs, so only a room built
    // during that call takes the keyboard on its first show.
    m_focusWhenShown = restartRequested;
    connect(m_restart, &QToolButton::clicked, this, &PiRoom::restart);
    // The model asks this room before ending a session; the reply receives true to end it.
    m_studio.setSessionEndQuestion(
        this, [this](std::function<void(bool)> reply) { askBeforeEnding(std::move(reply)); });
    connect(&m_studio, &reelyard::StudioModel::changed, this, &PiRoom::sync);
    connect(&m_studio, &reelyard::StudioModel::piRoomConfigurationChanged, this, &PiRoom::sync);
    // An already open snapshot gives the film at once; otherwise setSnapshot supplies it later.
    if (const auto& snapshot = m_studio.snapshot()) {
        m_film = Film{snapshot->runManifest, snapshot->root};
    }
    sync();
}

PiRoom::~PiRoom() {
    // The question is about this session: it goes with it, unanswered.
    if (m_question) {
        // The box's parent is a window, not this room, so it outlives the room unless deleted
        // here. Its finished handler has this room as context and goes with it.
        m_question->deleteLater();
    }
}

bool PiRoom::runsAProgram() const {
    return m_terminal && m_model && !m_model->processExited();
}

void PiRoom::askBeforeEnding(std::function<void(bool)> reply) {
    if (!runsAProgram()) {
        // With no running program nothing is lost, so the answer is yes at once.
        reply(true);
        return;
    }
    // Only the latest reply is kept: a question arriving while the box is up replaces the stored
    // callback, and the one box answers that latest caller.
    m_endReply = std::move(reply);
    if (m_question) {
        m_question->raise(); // one question at a time; the newest change is what it asks about
        return;
    }
    // Over the window the user is editing in (the settings window, as a rule).
    QWidget* over = QApplication::activeWindow() ? QApplication::activeWindow() : window();
    m_question = new QMessageBox(QMessageBox::Warning, tr("End the Pi session?"),
                                 tr("A program is still running in the Pi room. The changed "
                                    "settings start a new session, which ends it."),
                                 QMessageBox::NoButton, over);
    m_question->setInformativeText(
        tr("Keep it to go on working; the room's restart button starts the new settings later."));
    QPushButton* end = m_question->addButton(tr("End Session"), QMessageBox::DestructiveRole);
    QPushButton* keep = m_question->addButton(tr("Keep Session"), QMessageBox::RejectRole);
    m_question->setDefaultButton(keep);
    m_question->setEscapeButton(keep);
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    m_question->setWindowModality(Qt::WindowModal);
    // Only a click on End Session counts as ending; Keep, Escape and closing the box all keep the
    // session. std::exchange empties m_endReply before the call, so an answer that asks again
    // starts clean.
    connect(m_question, &QMessageBox::finished, this, [this, end] {
        const bool ending = m_question && m_question->clickedButton() == end;
        if (auto answer = std::exchange(m_endReply, {})) {
            answer(ending);
        }
    });
    m_question->open();
}

void PiRoom::restart() {
    // The rollback restores false when restart returns, even if the call leaves by an exception.
    const QScopedValueRollback<bool> asked(restartRequested, true);
    m_studio.restartTerminalSession();
}

bool PiRoom::overlayIsUp() const {
    return m_studio.showCreateZuza() || m_studio.errorMessage().has_value();
}

void PiRoom::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The terminal takes focus only on the first show after a restart, and only with no sheet or
    // alert up; the flag clears either way.
    if (m_focusWhenShown && m_terminal && !overlayIsUp()) {
        m_terminal->setFocus(Qt::OtherFocusReason);
    }
    m_focusWhenShown = false;
}

void PiRoom::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    m_film = Film{snapshot.runManifest, snapshot.root};
    sync();
}

void PiRoom::sync() {
    const std::optional<QString> command = m_studio.terminalCommand();
    // A terminal is built only once. Later syncs with the command still set leave the running
    // session alone, even after the film changes.
    if (command && m_film && !m_terminal) {
        m_model = new shellglass::TerminalModel(this);
        // The manifest path reaches the program as VORN_ZUZA_RUN_MANIFEST, on top of the studio's
        // environment.
        const QString manifest = QString::fromStdString(m_film->runManifest.string());
        m_terminal = new shellglass::TerminalView(
            *command, QString::fromStdString(m_film->root.string()),
            environment(m_studio.terminalEnvironment(), manifest), m_model, this);
        connect(m_model, &shellglass::TerminalModel::titleChanged, this, &PiRoom::updateHeader);
        connect(m_model, &shellglass::TerminalModel::processExitedChanged, this,
                &PiRoom::updateHeader);
        // If the program exits while the question is open, the box closes as accepted and the
        // stored reply gets true.
        connect(m_model, &shellglass::TerminalModel::processExitedChanged, this, [this] {
            // A program that ended by itself has nothing left to lose.
            if (m_question && !runsAProgram()) {
                auto answer = std::exchange(m_endReply, {});
                m_question->done(QDialog::Accepted);
                if (answer) {
                    answer(true);
                }
            }
        });
        connect(m_model, &shellglass::TerminalModel::rendererHealthyChanged, this,
                &PiRoom::updateHeader);
        connect(m_model, &shellglass::TerminalModel::linkActivated, this, &PiRoom::openLink);
        connect(m_model, &shellglass::TerminalModel::notificationRequested, this, &PiRoom::notify);
        // The keyboard comes only by a click or by the user's own request (the workspace's
        // walk, showing or restarting the room), never by a session that starts on its own.
        m_terminal->setFocusPolicy(Qt::ClickFocus);
        m_terminal->setWindowKeys(StudioKeys::takenFromTerminal());
        FocusRing::attach(m_terminal, 6); // the workspace walks into it
        // With the terminal as focus proxy, giving the room focus gives it to the terminal.
        setFocusProxy(m_terminal);
        // Index 1 puts the terminal just under the header, with the stretch, while the notice is
        // hidden.
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_terminal, 1);
        m_notice->hide();
        m_terminal->show();
    } else if (!command && m_terminal) {
        // The room went unready; its session ends with its view.
        setFocusProxy(nullptr);
        // Both objects are deleted later, but the pointers clear now, so runsAProgram and the
        // header see no terminal from here on.
        m_terminal->deleteLater();
        m_terminal = nullptr;
        m_model->deleteLater();
        m_model = nullptr;
    }
    // The notice text is refreshed on every sync without a terminal, so a changed reason shows.
    if (!m_terminal) {
        m_notice->setContent(tr("Pi room unavailable"), m_studio.terminalUnavailableReason(),
                             QStringLiteral("terminal"));
        m_notice->show();
    }
    updateHeader();
}

void PiRoom::openLink(const QString& target) {
    const QUrl url(target, QUrl::StrictMode);
    // Targets that fail strict parsing are dropped without a word.
    if (!url.isValid()) {
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto")) {
        // Web and mail links go out fully encoded through the platform's link handler.
        m_studio.platformServices().openLink(url.toString(QUrl::FullyEncoded));
        return;
    }
    // A file on this machine only; never a program.
    const QString host = url.host();
    // A file URL counts as local when its host is empty, localhost, or this machine's name in any
    // case. Clearing the host lets toLocalFile yield a plain path, which then opens as a project
    // file.
    if (scheme == QLatin1String("file") &&
        (host.isEmpty() || host == QLatin1String("localhost") ||
         host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0) &&
        !url.path().isEmpty()) {
        QUrl local = url;
        local.setHost(QString());
        pages::openProjectFile(m_studio, std::filesystem::path(local.toLocalFile().toStdString()),
                               pages::FileUse::open);
    }
}

void PiRoom::notify(const QString& title, const QString& body) {
    // No desktop notification while the room's window is the active one.
    if (window()->isActiveWindow()) {
        return;
    }
    // The summary falls back from the given title to the terminal's title, then to the room's
    // name. For example, an empty title with terminal title "t" gives "t".
    const QString summary = !title.isEmpty()                         ? title
                            : m_model && !m_model->title().isEmpty() ? m_model->title()
                                                                     : tr("Pi room");
    m_studio.platformServices().showNotification(summary, body);
}

QString PiRoom::currentStatusText() const {
    return statusText(m_model && m_model->processExited(), m_engineName);
}

Studio::Role PiRoom::dotRole() const {
    // Without a terminal nothing is live: the notice says why.
    if (!m_model) {
        return Studio::Role::Fail;
    }
    return isLive(m_model->processExited(), m_model->rendererHealthy()) ? Studio::Role::Pass
                                                                        : Studio::Role::Fail;
}

QString PiRoom::shownTitle() const {
    return m_title->shownText();
}

bool PiRoom::showsLiveStatus() const {
    // True while either the dot or the status label is not hidden; updateHeader changes their
    // content, never their visibility.
    return !m_dot->isHidden() || !m_status->isHidden();
}

void PiRoom::updateHeader() {
    m_title->setText(m_model ? m_model->title() : QString());
    // The dot and the status stay also under the unavailable notice: the header's shape never
    // changes with the room's state.
    m_status->setText(currentStatusText());
    m_dot->update();
}

void PiRoom::paintEvent(QPaintEvent*) {
    // Fills the whole room in the Terminal colour, so any gap around the children shows it.
    QPainter(this).fillRect(rect(), Studio::color(Studio::Role::Terminal));
}
