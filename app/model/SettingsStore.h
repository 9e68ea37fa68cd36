#pragma once

#include <QHash>
#include <QString>
#include <QThreadPool>
#include <QVariant>

#include <optional>

namespace reelyard {

// The user's persistent key-value settings. Values are strings; a key that
// holds anything else reads as holding no string.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<QString> string(const QString& key) const = 0;
    // Kept at once; a later start reads it.
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

// QSettings with organisation and application "Reelyard" (INI under
// $XDG_CONFIG_HOME). Read once when made; afterwards reads come from memory
// and writes reach the file on a thread of their own, in order, so that the
// GUI thread never waits on the disk. Destroying the store waits for its writes.
class QSettingsStore final : public SettingsStore {
public:
    QSettingsStore();
    ~QSettingsStore() override;

    std::optional<QString> string(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

    // Waits until every write so far is in the file.
    void flush();

private:
    QHash<QString, QVariant> values_;
    QThreadPool writer_;
};

// In memory only; for tests and previews.
class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<QString> string(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

    const QHash<QString, QString>& values() const { return values_; }
    // Every setString and remove so far.
    int writes() const { return writes_; }

private:
    QHash<QString, QString> values_;
    int writes_ = 0;
};

namespace settingsKeys {
inline const QString zuzaToolExecutable = QStringLiteral("zuzaToolExecutable");
inline const QString storyreelExecutable = QStringLiteral("storyreelExecutable");
inline const QString piExecutable = QStringLiteral("piExecutable");
inline const QString vornlineExecutable = QStringLiteral("vornlineExecutable");
inline const QString lastZuzaRunManifest = QStringLiteral("lastZuzaRunManifest");
} // namespace settingsKeys

} // namespace reelyard
