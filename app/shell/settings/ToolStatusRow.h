#pragma once

#include "theme/StudioTheme.h"

#include <shellglass/Availability.h>

#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;

// Where a setting leads, worked out afresh on every refresh: the resolved
// path (pass colour) or "Not found" (fail colour). Resolving only looks at the
// file system and starts no program, so it may run on the GUI thread.
class ToolStatusRow : public QWidget {
    Q_OBJECT
public:
    struct Status {
        bool found = false;
        QString text;
        QString symbol;
        Studio::Role role = Studio::Role::Fail;
        bool operator==(const Status&) const = default;
    };
    using Resolver = std::function<Status(const QString& executable)>;

    static Status toolStatus(const QString& executable);
    static Status piStatus(const QString& executable);
    // "libvterm 0.1.4" when terminals can run, else the reason verbatim.
    static Status rendererStatus(const shellglass::Availability& availability);

    ToolStatusRow(QString label, Resolver resolver = &ToolStatusRow::toolStatus,
                  QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setExecutable(const QString& executable);
    void setStatus(const Status& status);
    Status status() const { return m_status; }

private:
    QString m_label;
    Resolver m_resolver;
    Status m_status;
    ElidedLabel* m_value;
};
