#pragma once

// Shared helpers of the studio model tests: project folders, the stand-in
// programs wired to a model, and waiting on the event loop.

#include "FakeTools.h"

#include "model/BackgroundTask.h"
#include "model/StudioModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStringList>
#include <QThread>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace reelyard::testing {

// Spins the event loop until `condition` holds. The time limit only guards
// against a hang: nothing waits on it to decide a result.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Lets every queued delivery run and every background job end, also the jobs
// that a delivery starts (a dropped result's watch is closed on another thread).
inline void drainBackground() {
    for (int i = 0; i < 5; ++i) {
        backgroundPool().waitForDone();
        QCoreApplication::processEvents();
        releasePool().waitForDone();
    }
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::filesystem::path fixtureProject(const std::string& name) {
    return std::filesystem::path(REELYARD_FIXTURES_DIR) / "projects" / name;
}

// Copies a fixture project into `folder`; `approvals` replaces its approval
// statuses when given and `title` its title.
inline std::filesystem::path makeProject(const std::filesystem::path& folder,
                                         const std::string& fixture = "minimal",
                                         const std::map<std::string, std::string>& approvals = {},
                                         const std::string& title = {}) {
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(fixtureProject(fixture)))
        std::filesystem::copy(entry.path(), folder / entry.path().filename(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    if (!approvals.empty() || !title.empty()) {
        const std::filesystem::path file = folder / "film-project.json";
        nlohmann::json project = nlohmann::json::parse(readFile(file));
        if (!approvals.empty()) {
            project["approvals"] = nlohmann::json::object();
            for (const auto& [gate, status] : approvals)
                project["approvals"][gate] = {{"status", status}};
        }
        if (!title.empty())
            project["title"] = title;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << project.dump(2);
    }
    return folder / "run.json";
}

inline QString qs(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The records of the runs of one stand-in, by its program name.
inline std::vector<FakeRecord> runsOf(const std::filesystem::path& record,
                                      const std::string& name) {
    std::vector<FakeRecord> runs;
    for (FakeRecord& run : readFakeRecords(record)) {
        if (!run.argv.empty() && std::filesystem::path(run.argv.front()).filename() == name)
            runs.push_back(std::move(run));
    }
    return runs;
}

inline const char* launchSpecReply = R"({"command": ["pi", "--mode", "rpc", "Work on the film"],
  "cwd": "/films/alpha", "environment": {"PI_HOME": "/pi", "VORN_ZUZA_TOOLS_PI_MODEL": "old"}})";

inline const char* statusReply = R"({"models": [
  {"id": "small", "displayName": "Small", "installed": true, "recommendedUnifiedMemoryGB": 16,
   "servingEngine": "mlx", "startableByVornline": true},
  {"id": "qwen-32b", "displayName": "Qwen 32B", "installed": true,
   "recommendedUnifiedMemoryGB": 32, "servingEngine": "mlx", "startableByVornline": true},
  {"id": "huge", "displayName": "Huge", "installed": false, "recommendedUnifiedMemoryGB": 128,
   "servingEngine": "mlx", "startableByVornline": true}],
  "pi": {"installed": true}})";

inline const char* exportReplyTemplate =
    R"({"ok": true, "contractVersion": "vornline/zuza-storyreel-handoff.v1",
  "manifest": "@MANIFEST@", "manifestSha256": "sha256:00", "projectId": "minimal", "shots": 0,
  "assets": 0, "bytes": 0})";

inline const char* importReply = R"({"ok": true, "project_id": "p1", "imported_assets": 12})";

// A project loader whose loads wait at a gate until the test lets each one in by
// its number (0 for the first load asked), so the test decides the order in
// which loads read the folder and end. With `afterReading` a load reads the
// folder first and waits at the gate with what it read, so the test can change
// the folder between a load's read and its result. A load asked on the GUI
// thread would block the window: it is refused instead, and counted.
class GatedLoader {
public:
    enum class Wait { beforeReading, afterReading };
    explicit GatedLoader(Wait wait = Wait::beforeReading) : wait_(wait) {}

    std::function<reelbase::ZuzaWorkspaceSnapshot(const std::filesystem::path&)> function() {
        return [gate = gate_, wait = wait_](const std::filesystem::path& manifest) {
            std::unique_lock lock(gate->mutex);
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                ++gate->onGuiThread;
                throw std::runtime_error("loaded on the GUI thread");
            }
            const int number = int(gate->asked.size());
            gate->asked.push_back(manifest);
            std::optional<reelbase::ZuzaWorkspaceSnapshot> loaded;
            std::exception_ptr failure;
            if (wait == Wait::afterReading) {
                lock.unlock();
                try {
                    loaded = reelbase::ZuzaProjectLoader::load(manifest);
                } catch (...) {
                    failure = std::current_exception();
                }
                lock.lock();
                ++gate->read;
            }
            gate->changed.wait(lock, [&] { return gate->open || gate->released.count(number); });
            lock.unlock();
            if (failure)
                std::rethrow_exception(failure);
            return loaded ? std::move(*loaded) : reelbase::ZuzaProjectLoader::load(manifest);
        };
    }
    ~GatedLoader() { openGate(); }

    // Lets load `number` read the folder, or hand over what it read (now or once it is asked).
    void release(int number) {
        std::lock_guard lock(gate_->mutex);
        gate_->released.insert(number);
        gate_->changed.notify_all();
    }
    // Lets every load through from now on.
    void openGate() {
        std::lock_guard lock(gate_->mutex);
        gate_->open = true;
        gate_->changed.notify_all();
    }
    // Holds every load not released by number again, from now on.
    void closeGate() {
        std::lock_guard lock(gate_->mutex);
        gate_->open = false;
    }
    // Spins the event loop until `count` loads have been asked.
    bool waitAsked(int count) {
        return waitUntil([&] { return asked() >= count; });
    }
    // Spins the event loop until `count` loads have read the folder (afterReading only).
    bool waitRead(int count) {
        return waitUntil([&] {
            std::lock_guard lock(gate_->mutex);
            return gate_->read >= count;
        });
    }
    int asked() const {
        std::lock_guard lock(gate_->mutex);
        return int(gate_->asked.size());
    }
    std::filesystem::path manifest(int number) const {
        std::lock_guard lock(gate_->mutex);
        return gate_->asked.at(std::size_t(number));
    }
    int onGuiThread() const {
        std::lock_guard lock(gate_->mutex);
        return gate_->onGuiThread;
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::filesystem::path> asked;
        std::set<int> released;
        bool open = false;
        int read = 0;
        int onGuiThread = 0;
    };
    Wait wait_;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// Runs `step` once, on the GUI thread, just before the next background result is handed over:
// a load has read the folder then, but its result is not in yet.
class BeforeNextDelivery : public QObject {
public:
    explicit BeforeNextDelivery(std::function<void()> step) : step_(std::move(step)) {
        deliveryRelay().installEventFilter(this);
    }
    ~BeforeNextDelivery() override { deliveryRelay().removeEventFilter(this); }
    bool done() const { return !step_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall && step_)
            std::exchange(step_, {})();
        return false;
    }

private:
    std::function<void()> step_;
};

// The grace of a failed folder reload (or its bound), run by hand: it expires only when the test
// says.
class ManualGraceTimer : public GraceTimer {
public:
    void start(std::chrono::milliseconds length, std::function<void()> expired) override {
        interval = length;
        expired_ = std::move(expired);
        ++starts;
    }
    void stop() override { expired_ = {}; }
    bool isActive() const override { return bool(expired_); }
    // The folder has been quiet for the grace.
    void expire() {
        if (expired_)
            std::exchange(expired_, {})();
    }
    std::chrono::milliseconds interval{};
    int starts = 0;

private:
    std::function<void()> expired_;
};

// A scratch folder, the stand-ins answering as a working studio, and a model
// whose executable settings name the stand-ins. Environment changes are
// made while no background job runs.
class StudioHarness {
public:
    StudioHarness()
        : settings_(std::make_shared<MemorySettingsStore>()),
          chooser_(std::make_shared<ScriptedChooser>()),
          platform_(std::make_shared<FixedPlatform>()) {
        record_ = dir_.path() / "record";
        toolsReplies_ = dir_.path() / "replies-tools";
        vornlineReplies_ = dir_.path() / "replies-vornline";
        storyreelReplies_ = dir_.path() / "replies-storyreel";
        dir_.write("replies-tools/agent.json", launchSpecReply);
        dir_.write("replies-vornline/agent.json", statusReply);
        dir_.write("replies-storyreel/production.json", importReply);
        env("FAKE_RECORD", record_.string());
        env("FAKE_VORN_FILM_TOOLS_REPLY_DIR", toolsReplies_.string());
        env("FAKE_VORNLINE_REPLY_DIR", vornlineReplies_.string());
        env("FAKE_STORYREEL_REPLY_DIR", storyreelReplies_.string());
        settings_->setString(settingsKeys::zuzaToolExecutable, qs(fakeProgram("vorn-film-tools")));
        settings_->setString(settingsKeys::vornlineExecutable, qs(fakeProgram("vornline")));
        settings_->setString(settingsKeys::piExecutable, qs(fakeProgram("pi")));
        settings_->setString(settingsKeys::storyreelExecutable, qs(fakeProgram("storyreel")));
    }

    ~StudioHarness() {
        model_.reset();
        release();
        drainBackground();
        while (!envs_.empty())
            envs_.pop_back(); // restore in reverse order
    }

    struct ScriptedChooser : ProjectChooser {
        std::optional<QString> answer;
        std::vector<FileChooserRequest> requests;
        std::optional<QString> chooseFile(const FileChooserRequest& request) override {
            requests.push_back(request);
            return answer;
        }
    };

    // Records what the views hand to the desktop; `openSucceeds` and `revealFails` play a
    // desktop that cannot oblige.
    struct FixedPlatform : HeadlessPlatformServices {
        QString name = QStringLiteral("Ada Lovelace");
        QStringList opened, revealed, copied;
        bool openSucceeds = true;
        bool revealFails = false;
        QString userFullName() const override { return name; }
        bool openFile(const QString& path) override {
            opened << path;
            return openSucceeds;
        }
        void revealInFileManager(const QString& path, std::function<void()> failed) override {
            revealed << path;
            if (revealFails && failed)
                failed();
        }
        void copyToClipboard(const QString& text) override { copied << text; }
    };

    // Starts a model and waits until its start-up open has ended.
    StudioModel& start(StudioEnvironment environment = {}) {
        StudioModel& studio = startLoading(std::move(environment));
        waitLoaded();
        return studio;
    }

    // Starts a model whose start-up open may still be loading.
    StudioModel& startLoading(StudioEnvironment environment = {}) {
        StudioServices services;
        services.environment = std::move(environment);
        services.settings = settings_;
        services.chooser = chooser_;
        services.platform = platform_;
        services.loadProject = loadProject;
        services.reloadErrorGrace = grace;
        services.reloadErrorBound = bound;
        model_ = std::make_unique<StudioModel>(std::move(services));
        return *model_;
    }

    // Opens a project, or reloads the open one, and waits until the load has ended.
    void open(const std::filesystem::path& path, bool reportErrors = true) {
        open(qs(path), reportErrors);
    }
    void open(const QString& path, bool reportErrors = true) {
        model_->openProject(path, reportErrors);
        waitLoaded();
    }
    void refresh() {
        model_->refresh();
        waitLoaded();
    }
    bool waitLoaded() {
        return waitUntil([this] { return !model_->isLoading(); });
    }

    // Set before start(): the model's loader, its reload error's grace and that grace's bound.
    std::function<reelbase::ZuzaWorkspaceSnapshot(const std::filesystem::path&)> loadProject;
    std::shared_ptr<GraceTimer> grace;
    std::shared_ptr<GraceTimer> bound;

    // Starts a model with the project open and its Pi room prepared.
    StudioModel& startPrepared(const std::filesystem::path& manifest) {
        StudioEnvironment environment;
        environment.arguments = {QStringLiteral("reelyard"), QStringLiteral("--run-manifest"),
                                 qs(manifest)};
        StudioModel& studio = start(environment);
        waitForPiRoom();
        return studio;
    }

    bool waitForPiRoom() {
        return waitUntil([this] {
            return model_->hasPiRoomConfiguration() || model_->terminalSetupError().has_value();
        });
    }

    bool waitIdle() {
        return waitUntil([this] { return !model_->isBusy(); });
    }

    // Sets an environment variable for the stand-ins (kept until the harness ends).
    void env(const std::string& name, const std::string& value) {
        envs_.push_back(std::make_unique<ScopedEnv>(name, std::optional<std::string>(value)));
    }

    // Makes the named stand-in wait for release() (or the harness's end).
    void hold(const std::string& upperName) {
        env("FAKE_" + upperName + "_WAIT_FOR", (dir_.path() / "release").string());
    }
    void release() { dir_.write("release", ""); }

    void writeExportReply(const std::filesystem::path& handoff) {
        std::string reply = exportReplyTemplate;
        reply.replace(reply.find("@MANIFEST@"), 10, handoff.string());
        dir_.write("replies-tools/export-storyreel.json", reply);
    }

    std::vector<FakeRecord> runs(const std::string& name) const { return runsOf(record_, name); }

    const TempDir& dir() const { return dir_; }
    const std::filesystem::path& record() const { return record_; }
    MemorySettingsStore& settings() { return *settings_; }
    ScriptedChooser& chooser() { return *chooser_; }
    FixedPlatform& platform() { return *platform_; }
    StudioModel& model() { return *model_; }

private:
    TempDir dir_;
    std::filesystem::path record_;
    std::filesystem::path toolsReplies_;
    std::filesystem::path vornlineReplies_;
    std::filesystem::path storyreelReplies_;
    std::vector<std::unique_ptr<ScopedEnv>> envs_;
    std::shared_ptr<MemorySettingsStore> settings_;
    std::shared_ptr<ScriptedChooser> chooser_;
    std::shared_ptr<FixedPlatform> platform_;
    std::unique_ptr<StudioModel> model_;
};

} // namespace reelyard::testing
