#include "shell/settings/ToolStatusRow.h"

#include "components/ElidedLabel.h"
#include "model/ExecutableSetting.h"

#include <reelbase/PiExecutableResolver.h>
#include <reelbase/ZuzaToolClient.h>

#include <QHBoxLayout>

namespace {
ToolStatusRow::Status found(const std::filesystem::path& path, bool relative) {
    QString text = QString::fromStdString(path.string());
    if (relative) {
        text += QObject::tr(" (from your home folder)");
    }
    return {true, text, QStringLiteral("checkmark.circle.fill"), Studio::Role::Pass};
}

ToolStatusRow::Status failed(const QString& effective, bool relative) {
    QString text = QObject::tr("Not found");
    // A path can say more than a name searched for: what is there instead of a program.
    if (effective.contains(QLatin1Char('/'))) {
        switch (reelyard::problemWithPath(effective.toStdString())
                    .value_or(reelyard::ExecutableProblem::notFound)) {
        case reelyard::ExecutableProblem::notFound:
            break;
        case reelyard::ExecutableProblem::notExecutable:
            text = QObject::tr("Not executable");
            break;
        case reelyard::ExecutableProblem::isFolder:
            text = QObject::tr("Is a folder");
            break;
        }
    }
    if (relative) {
        text += QObject::tr(" \u2014 relative paths start in your home folder");
    }
    return {false, text, QStringLiteral("xmark.circle.fill"), Studio::Role::Fail};
}

template <typename Resolve>
ToolStatusRow::Status resolveStatus(Resolve resolve, const QString& setting,
                                    const QString& defaultName) {
    const QString effective = reelyard::effectiveExecutable(setting, defaultName);
    const bool relative = reelyard::isRelativePath(setting.trimmed());
    if (effective.isEmpty()) {
        return failed(effective, false);
    }
    try {
        return found(resolve(effective.toStdString()), relative);
    } catch (const std::exception&) {
        return failed(effective, relative);
    }
}
} // namespace

ToolStatusRow::Status ToolStatusRow::toolStatus(const QString& setting,
                                                const QString& defaultName) {
    return resolveStatus(
        [](const std::string& name) { return reelbase::ZuzaToolClient::resolveExecutable(name); },
        setting, defaultName);
}

ToolStatusRow::Status ToolStatusRow::piStatus(const QString& setting, const QString& defaultName) {
    return resolveStatus(
        [](const std::string& name) { return reelbase::PiExecutableResolver::resolve(name); },
        setting, defaultName);
}

ToolStatusRow::Status ToolStatusRow::rendererStatus(const shellglass::Availability& availability) {
    if (availability.available) {
        return {true, availability.engineName + QLatin1Char(' ') + availability.version,
                QStringLiteral("checkmark.circle.fill"), Studio::Role::Pass};
    }
    return {false, availability.reason, QStringLiteral("exclamationmark.triangle.fill"),
            Studio::Role::Fail};
}

ToolStatusRow::ToolStatusRow(QString label, Resolver resolver, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_resolver(std::move(resolver)),
      m_value(new ElidedLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_value);
    m_value->setFont(Studio::font(Studio::TextStyle::Body));
}

void ToolStatusRow::setExecutable(const QString& executable) {
    if (m_resolver) {
        setStatus(m_resolver(executable, m_defaultName));
    }
}

void ToolStatusRow::setStatus(const Status& status) {
    m_status = status;
    m_value->setText(status.text);
    m_value->setSymbol(status.symbol);
    m_value->setColor(Studio::color(status.role));
}
