#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace reelyard {

// The studio's command line, read before Qt starts so that --help and --version need no display
// and open no window. Qt's own options (-platform, -style, -display, ...) are accepted and left
// for QApplication, which takes them out of the arguments itself.
class StudioCommandLine {
public:
    enum class Request { Run, Help, Version, Error };

    static StudioCommandLine parse(const QStringList& arguments, const QString& version);
    // The process's arguments as Qt will read them (program path first).
    static QStringList fromArgv(int argc, char** argv);

    Request request() const { return request_; }
    // The usage, the version line or the error, each ending in a newline; empty to run.
    const QString& text() const { return text_; }
    // 0 after the usage or the version, 2 after an error (as for any usage error).
    int exitStatus() const { return request_ == Request::Error ? 2 : 0; }
    // The first --run-manifest given, however it was spelled.
    const std::optional<QString>& runManifest() const { return runManifest_; }
    // The arguments as StudioEnvironment reads them: the program, then --run-manifest and its
    // path when one was given.
    QStringList modelArguments(const QString& programPath) const;

    // Prints text() on standard output (standard error for an error); returns exitStatus().
    int report() const;

private:
    Request request_ = Request::Run;
    QString text_;
    std::optional<QString> runManifest_;
};

} // namespace reelyard
