// Reelyard: one studio model for the run, with the real desktop services, and its main window.
#include "media/MediaBackend.h"
#include "model/StudioModel.h"
#include "shell/desktop/DesktopServices.h"
#include "shell/window/StudioMainWindow.h"
#include "theme/StudioTheme.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Reelyard"));
    QApplication::setApplicationName(QStringLiteral("Reelyard"));
    QApplication::setApplicationDisplayName(QStringLiteral("Reelyard"));
    QApplication::setDesktopFileName(QStringLiteral("reelyard"));
    Studio::applyApplicationTheme();
    // The media backend loads on a thread of its own while the window comes up, so the first
    // preview and the first cut start without waiting for it.
    MediaBackend::warmUp();

    auto chooser = std::make_shared<FileDialogProjectChooser>();
    reelyard::StudioModel studio(
        reelyard::StudioServices::forProcess(chooser, std::make_shared<DesktopPlatformServices>()));

    StudioMainWindow window(studio, StudioSlots::standard());
    chooser->setParentWindow(&window);
    window.show();
    return app.exec();
}
