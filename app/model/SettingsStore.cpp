/*
 * Keeps the user's settings in memory and writes each change to QSettings on a one-thread pool, so
 * reads never touch the disk after construction. MemorySettingsStore holds the same data without a
 * file and counts its writes.
 */
#include "model/SettingsStore.h"

#include <QSettings>

namespace reelyard {

namespace {

QSettings openSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Reelyard"),
                     QStringLiteral("Reelyard"));
}

} // namespace

QSettingsStore::QSettingsStore() {
    writer_.setObjectName(QStringLiteral("reelyard.settings"));
    writer_.setMaxThreadCount(1); // one thread: the writes reach the file in order
    const QSettings settings = openSettings();
    for (const QString& key : settings.allKeys())
        values_.insert(key, settings.value(key));
}

QSettingsStore::~QSettingsStore() {
    flush();
}

std::optional<QString> QSettingsStore::string(const QString& key) const {
    const auto it = values_.constFind(key);
    // A key read from the file as another type reads as absent; it is not converted.
    if (it == values_.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

void QSettingsStore::setString(const QString& key, const QString& value) {
    // Memory is updated before the write is queued, so a read straight after sees the value; each
    // task opens its own QSettings with copies of key and value.
    values_.insert(key, value);
    writer_.start([key, value] {
        QSettings settings = openSettings();
        settings.setValue(key, value);
        settings.sync();
    });
}

void QSettingsStore::remove(const QString& key) {
    values_.remove(key);
    writer_.start([key] {
        QSettings settings = openSettings();
        settings.remove(key);
        settings.sync();
    });
}

void QSettingsStore::flush() {
    writer_.waitForDone();
}

std::optional<QString> MemorySettingsStore::string(const QString& key) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

void MemorySettingsStore::setString(const QString& key, const QString& value) {
    values_.insert(key, value);
    ++writes_;
}

void MemorySettingsStore::remove(const QString& key) {
    // Counted even when the key was not there.
    values_.remove(key);
    ++writes_;
}

} // namespace reelyard
