#pragma once

// The real desktop services behind the model's interfaces: files open with the desktop's
// handler, reveal goes to the file manager over D-Bus, the clipboard is the system's,
// notifications go to the desktop's notification service over D-Bus, and the run-manifest
// chooser is a QFileDialog.

#include "model/PlatformServices.h"
#include "model/ProjectChooser.h"

#include <QPointer>

class QWidget;

class DesktopPlatformServices final : public reelyard::PlatformServices {
public:
    bool openFile(const QString& path) override;
    // org.freedesktop.FileManager1.ShowItems, asynchronously; when the call fails, the
    // containing folder is opened instead, and `failed` runs when that fails too.
    void revealInFileManager(const QString& path, std::function<void()> failed) override;
    void copyToClipboard(const QString& text) override;
    QString userFullName() const override;
    bool openLink(const QString& url) override;
    // org.freedesktop.Notifications.Notify, asynchronously; nothing when no service answers.
    void showNotification(const QString& title, const QString& body) override;
};

class FileDialogProjectChooser final : public reelyard::ProjectChooser {
public:
    // The dialog is parented to the window given later (the main window).
    void setParentWindow(QWidget* window) { m_window = window; }
    std::optional<QString> chooseFile(const reelyard::FileChooserRequest& request) override;

private:
    QPointer<QWidget> m_window;
};
