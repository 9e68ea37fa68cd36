/*
 * Runs a command line under /bin/sh -c on a new pseudo-terminal and carries bytes both ways. start
 * opens the master side, spawns the child as a session leader with the slave on descriptors 0 to
 * 2, makes the master non-blocking and sets up the notifiers. readAvailable gathers output into
 * batch_ for onOutput, while write queues input in pendingInput_, which flushPending drains
 * whenever the master takes it. The child's end is watched through a pidfd, or a 50 ms poll where
 * none opens; checkExited reaps it, drains the last output, closes the master and calls onExited.
 * The destructor hangs up a child still running and hands it to ChildReaper.
 */
#include "PtySession.h"

#include "ChildReaper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace shellglass {

namespace {

// Output is gathered into one batch per wake-up and fed whole; the bound leaves the event loop
// room for input during a flood.
constexpr size_t kBatchBytes = 256 * 1024;
// After the program ended: what it wrote last, in at most this many batches.
constexpr int kFinalBatches = 16;
// Handed to ChildReaper::adopt with a child the destructor hung up.
constexpr std::chrono::milliseconds kHangupGrace{500};

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Each attribute object is initialised on construction and destroyed with this, on every return
// path from start.
struct SpawnAttributes {
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    SpawnAttributes() {
        posix_spawnattr_init(&attr);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnAttributes() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

// The kernel's defaults do not know the text is UTF-8, which breaks erasing a
// multi-byte character in canonical mode.
void prepareSlave(int slave) {
    termios t{};
    if (::tcgetattr(slave, &t) != 0)
        return;
    t.c_iflag |= IUTF8;
    t.c_cc[VERASE] = 0x7f;
    ::tcsetattr(slave, TCSANOW, &t);
}

// A failed spawn is blamed on the folder only when the folder can be shown to be absent, not a
// folder or not enterable; otherwise posix_spawn's own error is reported for the shell.
QString startFailure(const QString& folder, int error) {
    if (!folder.isEmpty()) {
        const QFileInfo info(folder);
        const int folderError = !info.exists()         ? ENOENT
                                : !info.isDir()        ? ENOTDIR
                                : !info.isExecutable() ? EACCES
                                                       : 0;
        if (folderError != 0)
            return QStringLiteral("shellglass: cannot enter folder %1: %2")
                .arg(folder, errnoText(folderError));
    }
    return QStringLiteral("shellglass: cannot start /bin/sh: %1").arg(errnoText(error));
}

// TIOCSWINSZ sets the size the program reads back; the ioctl's result is not checked.
void setWindowSize(int master, int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master, TIOCSWINSZ, &size);
}

} // namespace

// Starts from this process's environment, removes the names listed, applies the defaults, then the
// overlay, so the caller's values win over both.
QStringList sessionEnvironment(const QMap<QString, QString>& overlay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // What names the terminal the studio itself runs in (or a multiplexer it runs under) is
    // not true of this one.
    for (const char* name :
         {"TERM_PROGRAM_VERSION", "VTE_VERSION", "KITTY_WINDOW_ID", "KITTY_PID", "KITTY_PUBLIC_KEY",
          "WEZTERM_PANE", "WEZTERM_EXECUTABLE", "KONSOLE_VERSION", "KONSOLE_DBUS_SESSION",
          "ALACRITTY_WINDOW_ID", "WT_SESSION", "TERMINAL_EMULATOR", "ITERM_SESSION_ID",
          "LC_TERMINAL", "LC_TERMINAL_VERSION", "XTERM_VERSION", "TMUX", "TMUX_PANE", "STY"})
        env.remove(QString::fromLatin1(name));
    // An empty application name removes TERM_PROGRAM rather than setting it empty.
    const std::pair<const char*, QString> defaults[] = {
        {"TERM", QStringLiteral("xterm-256color")},
        {"COLORTERM", QStringLiteral("truecolor")},
        {"TERM_PROGRAM", QCoreApplication::applicationName()},
    };
    for (const auto& [name, value] : defaults)
        if (!value.isEmpty())
            env.insert(QString::fromLatin1(name), value);
        else
            env.remove(QString::fromLatin1(name));
    for (auto it = overlay.cbegin(); it != overlay.cend(); ++it)
        env.insert(it.key(), it.value());
    return env.toStringList();
}

PtySession::PtySession() = default;

// Notifiers go first, so none can fire into an object being torn down.
PtySession::~PtySession() {
    readNotifier_.reset();
    writeNotifier_.reset();
    exitNotifier_.reset();
    exitPoll_.reset();
    // Taken before pid_ is used twice: the negative pid signals the child's whole process group,
    // which shares its id because the child was spawned as a session leader.
    const bool hangUp = pid_ > 0 && !exited_;
    if (hangUp)
        ::kill(-pid_, SIGHUP);
    if (master_ >= 0)
        ::close(master_); // the kernel hangs up the session's terminal too
    if (pidfd_ >= 0)
        ::close(pidfd_);
    if (hangUp)
        ChildReaper::instance().adopt(pid_, kHangupGrace);
}

// Returns an empty string on success, a message on failure; on failure no descriptor is left open.
QString PtySession::start(const Launch& launch) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return QStringLiteral("shellglass: cannot open a pseudo-terminal: %1")
            .arg(errnoText(errno));
    char slavePath[128] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, slavePath, sizeof slavePath) != 0) {
        const int error = errno;
        ::close(master);
        return QStringLiteral("shellglass: cannot set up a pseudo-terminal: %1")
            .arg(errnoText(error));
    }
    setWindowSize(master, launch.rows, launch.columns);

    // Held open until the child has its own: a slave with no opener reads as EIO.
    const int slave = ::open(slavePath, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave >= 0)
        prepareSlave(slave);

    const QByteArray command = launch.commandLine.toUtf8();
    const QByteArray folder = QFile::encodeName(launch.workingDirectory);
    // envp points into these byte arrays, so they must outlive the posix_spawn call.
    std::vector<QByteArray> envStorage;
    for (const QString& entry : sessionEnvironment(launch.environment))
        envStorage.push_back(entry.toUtf8());
    std::vector<char*> envp;
    for (QByteArray& entry : envStorage)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char shPath[] = "/bin/sh";
    char dashC[] = "-c";
    std::vector<char*> argv{shPath, dashC, const_cast<char*>(command.constData()), nullptr};

    SpawnAttributes spawn;
    // The child starts with nothing blocked and every signal at its default, so dispositions this
    // process ignores are not inherited.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&spawn.attr, &none);
    posix_spawnattr_setsigdefault(&spawn.attr, &all);
    posix_spawnattr_setflags(&spawn.attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&spawn.actions, folder.constData());
    // The first terminal a session leader opens becomes its controlling terminal.
    posix_spawn_file_actions_addopen(&spawn.actions, 0, slavePath, O_RDWR, 0);
    // Output and errors go to the same slave descriptor as input; every descriptor from 3 up is
    // closed in the child.
    posix_spawn_file_actions_adddup2(&spawn.actions, 0, 1);
    posix_spawn_file_actions_adddup2(&spawn.actions, 0, 2);
    posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3);

    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, shPath, &spawn.actions, &spawn.attr, argv.data(), envp.data());
    // The parent's copy is closed once the child holds its own.
    if (slave >= 0)
        ::close(slave);
    if (error != 0) {
        ::close(master);
        return startFailure(launch.workingDirectory, error);
    }

    master_ = master;
    pid_ = pid;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    readNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, [this] { readAvailable(); });
    writeNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    // Enabled only while pendingInput_ holds bytes the master did not take.
    writeNotifier_->setEnabled(false);
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, [this] { flushPending(); });

#ifdef SYS_pidfd_open
    // A failed call returns -1, which selects the timer poll below.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
#endif
    if (pidfd_ >= 0) {
        ::fcntl(pidfd_, F_SETFD, FD_CLOEXEC);
        exitNotifier_ = std::make_unique<QSocketNotifier>(pidfd_, QSocketNotifier::Read);
        QObject::connect(exitNotifier_.get(), &QSocketNotifier::activated,
                         [this] { checkExited(); });
    } else {
        exitPoll_ = std::make_unique<QTimer>();
        exitPoll_->setInterval(50);
        QObject::connect(exitPoll_.get(), &QTimer::timeout, [this] { checkExited(); });
        exitPoll_->start();
    }
    return {};
}

// Returns false once nothing more is waiting (or the terminal is gone).
bool PtySession::readAvailable() {
    // The buffer grows to kBatchBytes once and is reused for each batch.
    if (batch_.size() < kBatchBytes)
        batch_.resize(kBatchBytes);
    size_t filled = 0;
    bool more = true;
    // Reads until the batch is full, the master has nothing more (EAGAIN), or it ends (0 or an
    // error such as EIO).
    while (master_ >= 0 && filled < batch_.size()) {
        const ssize_t n = ::read(master_, batch_.data() + filled, batch_.size() - filled);
        if (n > 0) {
            filled += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        more = false;
        if (n < 0 && errno == EAGAIN)
            break;
        // EIO: nobody holds the terminal any more; the exit watch reports the end.
        if (readNotifier_)
            readNotifier_->setEnabled(false);
        break;
    }
    // The pointer is into batch_ and valid only during the call.
    if (filled > 0 && onOutput)
        onOutput(batch_.data(), filled);
    return more;
}

// Input is dropped once the child has exited or when empty.
void PtySession::write(const char* data, size_t size) {
    if (!running() || size == 0)
        return;
    pendingInput_.append(data, static_cast<qsizetype>(size));
    flushPending();
}

void PtySession::flushPending() {
    while (!pendingInput_.isEmpty() && master_ >= 0) {
        // A partial write removes only what the master took; the rest waits for the write
        // notifier.
        const ssize_t n = ::write(master_, pendingInput_.constData(), pendingInput_.size());
        if (n > 0) {
            pendingInput_.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // Any other error discards all queued input.
        pendingInput_.clear(); // the terminal is gone
    }
    if (writeNotifier_)
        writeNotifier_->setEnabled(!pendingInput_.isEmpty());
}

void PtySession::resize(int rows, int columns) {
    if (master_ >= 0)
        setWindowSize(master_, rows, columns);
}

// Called by the pidfd notifier or the poll timer; WNOHANG makes a still-running child return 0 at
// once.
void PtySession::checkExited() {
    if (!running())
        return;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return;
    // A waitpid error other than EINTR also counts as the end; onExited then gets status 0.
    exited_ = true;
    // We are inside the signal of one of these two: let the event loop delete them.
    if (exitNotifier_) {
        exitNotifier_->setEnabled(false);
        exitNotifier_->disconnect();
        exitNotifier_.release()->deleteLater();
    }
    if (exitPoll_) {
        exitPoll_->stop();
        exitPoll_->disconnect();
        exitPoll_.release()->deleteLater();
    }
    // What the program wrote just before it ended is still in the terminal's buffer.
    for (int i = 0; i < kFinalBatches && readAvailable(); ++i) {
    }
    // The loop above drains at most 16 batches of 256 KiB (4 MiB); anything still unread is lost
    // when the master closes.
    readNotifier_.reset();
    writeNotifier_.reset();
    pendingInput_.clear();
    ::close(master_);
    master_ = -1;
    // The raw waitpid status, to be read with WIFEXITED and the like.
    if (onExited)
        onExited(r == pid_ ? status : 0);
}

} // namespace shellglass
