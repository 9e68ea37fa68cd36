#include "model/SettingsStore.h"

#include <QSettings>
#include <QVariant>

namespace reelyard {

namespace {

QSettings openSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Reelyard"),
                     QStringLiteral("Reelyard"));
}

} // namespace

QSettingsStore::QSettingsStore() = default;

std::optional<QString> QSettingsStore::string(const QString& key) const {
    QSettings settings = openSettings();
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void QSettingsStore::setString(const QString& key, const QString& value) {
    QSettings settings = openSettings();
    settings.setValue(key, value);
    settings.sync();
}

void QSettingsStore::remove(const QString& key) {
    QSettings settings = openSettings();
    settings.remove(key);
    settings.sync();
}

std::optional<QString> MemorySettingsStore::string(const QString& key) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

void MemorySettingsStore::setString(const QString& key, const QString& value) {
    values_.insert(key, value);
}

void MemorySettingsStore::remove(const QString& key) {
    values_.remove(key);
}

} // namespace reelyard
