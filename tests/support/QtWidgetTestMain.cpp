// Widget tests run offscreen, with a throwaway home and XDG folders so that nothing touches
// the real user's settings.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// Read by LeakSanitizer in the sanitizer build: the media stack's one-time allocations
// (GLib's load-time buffer, GStreamer's PulseAudio device monitor, both started with Qt
// Multimedia's first sink) are never freed, and are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n"
           "leak:libgstpulseaudio.so\n"
           "leak:libpulse.so\n"
           "leak:libpulsecommon\n"
           "leak:libgstreamer-1.0.so\n";
}

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        return 2;
    }
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const QByteArray folder = root + '/' + QByteArray(name).toLower();
        QDir().mkpath(QString::fromUtf8(folder));
        QFile::setPermissions(QString::fromUtf8(folder), QFileDevice::ReadOwner |
                                                             QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
        setenv(name, folder.constData(), 1);
    }
    unsetenv("VORN_ZUZA_RUN_MANIFEST");

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
