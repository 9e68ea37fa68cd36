/*
 * Implements the platform services and the file chooser on a desktop. Files and links open through
 * QDesktopServices, while reveal and notifications are asynchronous calls on the D-Bus session
 * bus. The clipboard is the application's, and the full user name comes from currentUserFullName.
 * A reveal falls back to opening the containing folder when the bus is down or the call returns an
 * error. The chooser runs a modal QFileDialog over the window set beforehand with setParentWindow.
 */
#include "shell/desktop/DesktopServices.h"

#include "model/UserName.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

bool DesktopPlatformServices::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopPlatformServices::revealInFileManager(const QString& path,
                                                  std::function<void()> failed) {
    // Both URLs are built from absolute paths, so a relative path resolves against the current
    // directory before it leaves the process.
    const QUrl file = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    // `failed` is moved into the lambda, and the lambda is copied into the reply handler, so the
    // callback lives until the reply arrives.
    auto openFolder = [folder, failed = std::move(failed)] {
        if (!QDesktopServices::openUrl(folder) && failed) {
            failed();
        }
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs to show and a startup id, which is left empty here.
    call << QStringList{file.toString()} << QString();
    // The watcher hangs on the application object and deletes itself in the handler once the
    // reply, or an error, arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp,
                     [openFolder](QDBusPendingCallWatcher* w) {
                         if (w->isError()) {
                             openFolder();
                         }
                         w->deleteLater();
                     });
}

bool DesktopPlatformServices::openLink(const QString& url) {
    // With StrictMode, a malformed string yields an invalid URL instead of a repaired one.
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

void DesktopPlatformServices::showNotification(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // No reply is awaited. The arguments follow Notify's order: application name, replaces-id 0
    // for a new notification, no icon, summary, body, no actions, no hints, and timeout -1 for the
    // server's default.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The body may be read as markup: the program's text is escaped.
    call << QApplication::applicationDisplayName() << 0u << QString() << title
         << body.toHtmlEscaped() << QStringList() << QVariantMap() << -1;
    bus.asyncCall(call);
}

void DesktopPlatformServices::copyToClipboard(const QString& text) {
    QApplication::clipboard()->setText(text);
}

QString DesktopPlatformServices::userFullName() const {
    return reelyard::currentUserFullName();
}

std::optional<QString>
FileDialogProjectChooser::chooseFile(const reelyard::FileChooserRequest& request) {
    QFileDialog dialog(m_window, request.title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.nameFilters.isEmpty()) {
        dialog.setNameFilters(request.nameFilters);
    }
    if (!request.prompt.isEmpty()) {
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
    }
    // The dialog starts in the user's Movies folder.
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
    // A file dialog has no message line; the title names what to choose.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        // A cancelled dialog and one accepted with nothing selected both give nullopt.
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}
