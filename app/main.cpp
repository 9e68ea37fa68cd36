// Reelyard: one studio model for the run, with the real desktop services, and its main window.
#include "media/MediaBackend.h"
#include "model/StudioCommandLine.h"
#include "model/StudioModel.h"
#include "shell/desktop/DesktopServices.h"
#include "shell/window/StudioMainWindow.h"
#include "theme/StudioTheme.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    // --help, --version and usage errors are answered before Qt needs a display.
    const auto command = reelyard::StudioCommandLine::parse(
        reelyard::StudioCommandLine::fromArgv(argc, argv), QStringLiteral(REELYARD_VERSION));
    if (command.request() != reelyard::StudioCommandLine::Request::Run)
        return command.report();

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Reelyard"));
    QApplication::setApplicationName(QStringLiteral("Reelyard"));
    QApplication::setApplicationDisplayName(QStringLiteral("Reelyard"));
    QApplication::setApplicationVersion(QStringLiteral(REELYARD_VERSION));
    // The installed desktop entry's name, so the desktop matches the window to its entry.
    QApplication::setDesktopFileName(QStringLiteral(REELYARD_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/reelyard.svg")));
    Studio::applyApplicationTheme();
    // The media backend loads on a thread of its own while the window comes up, so the first
    // preview and the first cut start without waiting for it.
    MediaBackend::warmUp();

    auto chooser = std::make_shared<FileDialogProjectChooser>();
    auto services =
        reelyard::StudioServices::forProcess(chooser, std::make_shared<DesktopPlatformServices>());
    // The model reads the run manifest as the command line gave it, however it was spelled.
    services.environment.arguments = command.modelArguments(QApplication::arguments().value(0));
    reelyard::StudioModel studio(std::move(services));

    StudioMainWindow window(studio, StudioSlots::standard());
    chooser->setParentWindow(&window);
    window.show();
    return app.exec();
}
