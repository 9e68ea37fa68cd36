#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace reelyard {

// The user's persistent key-value settings. Values are strings; a key that
// holds anything else reads as holding no string.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<QString> string(const QString& key) const = 0;
    // Written through at once.
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

// QSettings with organisation and application "Reelyard" (INI under
// $XDG_CONFIG_HOME).
class QSettingsStore final : public SettingsStore {
public:
    QSettingsStore();

    std::optional<QString> string(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
};

// In memory only; for tests and previews.
class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<QString> string(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

    const QHash<QString, QString>& values() const { return values_; }

private:
    QHash<QString, QString> values_;
};

namespace settingsKeys {
inline const QString zuzaToolExecutable = QStringLiteral("zuzaToolExecutable");
inline const QString storyreelExecutable = QStringLiteral("storyreelExecutable");
inline const QString piExecutable = QStringLiteral("piExecutable");
inline const QString vornlineExecutable = QStringLiteral("vornlineExecutable");
inline const QString lastZuzaRunManifest = QStringLiteral("lastZuzaRunManifest");
} // namespace settingsKeys

} // namespace reelyard
