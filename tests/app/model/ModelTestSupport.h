#pragma once

// Shared helpers of the studio model tests: project folders, the stand-in
// programs wired to a model, and waiting on the event loop.

#include "FakeTools.h"

#include "model/BackgroundTask.h"
#include "model/StudioModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reelyard::testing {

// Spins the event loop until `condition` holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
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

// Lets every queued delivery run and every background job end.
inline void drainBackground() {
    backgroundPool().waitForDone();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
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

    StudioModel& start(StudioEnvironment environment = {}) {
        StudioServices services;
        services.environment = std::move(environment);
        services.settings = settings_;
        services.chooser = chooser_;
        services.platform = platform_;
        model_ = std::make_unique<StudioModel>(std::move(services));
        return *model_;
    }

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
