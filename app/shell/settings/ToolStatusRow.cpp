/*
 * Turns a setting's executable text into a shown status. The static resolvers map a lookup to a
 * Status: the resolved path with a check mark in the pass colour, or "Not found" with a cross in
 * the fail colour. The renderer variant reports shellglass availability instead. A row holds one
 * resolver; setExecutable runs it, and setStatus shows the result in the elided label and keeps it
 * for status().
 */
#include "shell/settings/ToolStatusRow.h"

#include "components/ElidedLabel.h"

#include <reelbase/PiExecutableResolver.h>
#include <reelbase/ZuzaToolClient.h>

#include <QHBoxLayout>

namespace {
// The path appears as its native string, with `found` true and the Pass role.
ToolStatusRow::Status found(const std::filesystem::path& path) {
    return {true, QString::fromStdString(path.string()), QStringLiteral("checkmark.circle.fill"),
            Studio::Role::Pass};
}
ToolStatusRow::Status notFound() {
    return {false, QObject::tr("Not found"), QStringLiteral("xmark.circle.fill"),
            Studio::Role::Fail};
}
} // namespace

// Any std::exception from the lookup counts as not found; its message is dropped, so the row only
// ever says "Not found".
ToolStatusRow::Status ToolStatusRow::toolStatus(const QString& executable) {
    try {
        return found(reelbase::ZuzaToolClient::resolveExecutable(executable.toStdString()));
    } catch (const std::exception&) {
        return notFound();
    }
}

// Same mapping as toolStatus, but through the Pi resolver.
ToolStatusRow::Status ToolStatusRow::piStatus(const QString& executable) {
    try {
        return found(reelbase::PiExecutableResolver::resolve(executable.toStdString()));
    } catch (const std::exception&) {
        return notFound();
    }
}

// When available, the engine name and version are joined by one space. When not, the reason text
// is shown as given, under a warning triangle rather than a cross.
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
    // A row built with an empty resolver ignores executables and changes only through setStatus.
    if (m_resolver) {
        setStatus(m_resolver(executable));
    }
}

void ToolStatusRow::setStatus(const Status& status) {
    // Kept so status() reports exactly what the label shows.
    m_status = status;
    m_value->setText(status.text);
    m_value->setSymbol(status.symbol);
    m_value->setColor(Studio::color(status.role));
}
