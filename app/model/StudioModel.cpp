#include "model/StudioModel.h"

#include <QThread>

namespace reelyard {

// Interim body: the public interface is final, the behaviour lands next.
struct StudioModel::State {};

StudioServices StudioServices::forProcess(std::shared_ptr<ProjectChooser> chooser,
                                          std::shared_ptr<PlatformServices> platform) {
    StudioServices services;
    services.environment = StudioEnvironment::current();
    services.settings = std::make_shared<QSettingsStore>();
    services.chooser = std::move(chooser);
    services.platform = std::move(platform);
    return services;
}

StudioModel::StudioModel(StudioServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), state_(std::make_unique<State>()),
      terminalSessionId_(QUuid::createUuid()) {
    if (!services_.settings)
        services_.settings = std::make_shared<MemorySettingsStore>();
    if (!services_.chooser)
        services_.chooser = std::make_shared<CancellingProjectChooser>();
    if (!services_.platform)
        services_.platform = std::make_shared<HeadlessPlatformServices>();
    changedTimer_.setSingleShot(true);
    changedTimer_.setInterval(0);
    connect(&changedTimer_, &QTimer::timeout, this, &StudioModel::changed);
}

StudioModel::~StudioModel() = default;

void StudioModel::assertGuiThread() const {
    Q_ASSERT_X(QThread::currentThread() == thread(), "StudioModel", "used off the GUI thread");
}

void StudioModel::announce(void (StudioModel::*signal)()) {
    (this->*signal)();
    if (!changedTimer_.isActive())
        changedTimer_.start();
}

bool StudioModel::hasProject() const {
    return false;
}
void StudioModel::setSection(StudioSection) {}
void StudioModel::setTerminalVisible(bool) {}
void StudioModel::setInspectorVisible(bool) {}
void StudioModel::setShowCreateZuza(bool) {}
void StudioModel::setErrorMessage(std::optional<QString>) {}
bool StudioModel::hasHandoffReceipt() const {
    return false;
}
bool StudioModel::hasHandoffValidation() const {
    return false;
}
void StudioModel::setSelectedShotId(std::optional<QString>) {}
void StudioModel::setTerminalSessionId(QUuid) {}
void StudioModel::restartTerminalSession() {}
bool StudioModel::hasPiRoomConfiguration() const {
    return false;
}
void StudioModel::setZuzaToolExecutable(const QString&) {}
void StudioModel::setStoryreelExecutable(const QString&) {}
void StudioModel::setPiExecutable(const QString&) {}
void StudioModel::setVornlineExecutable(const QString&) {}
std::optional<QString> StudioModel::pendingGate() const {
    return std::nullopt;
}
std::optional<QString> StudioModel::terminalCommand() const {
    return std::nullopt;
}
QMap<QString, QString> StudioModel::terminalEnvironment() const {
    return {};
}
QString StudioModel::piRoomModelLabel() const {
    return {};
}
QString StudioModel::terminalUnavailableReason() const {
    return {};
}
void StudioModel::openProject(const QString&, bool) {}
void StudioModel::refresh() {}
void StudioModel::chooseProject() {}
void StudioModel::closeProject() {}
void StudioModel::preparePiRoom() {}
void StudioModel::createZuza(const QString&, const QString&, int, const QString&) {}
void StudioModel::approve(const QString&) {}
void StudioModel::advance() {}
void StudioModel::review() {}
void StudioModel::reroll(const QString&, const QString&) {}
void StudioModel::recover() {}
void StudioModel::validateStoryreelHandoff() {}
void StudioModel::publishToStoryreel() {}

FileChooserRequest StudioModel::runManifestChooserRequest() {
    return {QStringLiteral("Open a Vorn film"),
            QStringLiteral("Choose the run.json created by vorn-film-tools."),
            QStringLiteral("Open Zuza"),
            {QStringLiteral("JSON files (*.json)")}};
}

} // namespace reelyard
