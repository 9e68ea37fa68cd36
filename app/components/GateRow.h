#pragma once

// One gate of the rail: a tinted symbol in a faint circle, the gate's name and a state label.
// Only GateRail makes these.

#include "components/SymbolTransition.h"
#include "theme/StudioMotion.h"
#include "theme/StudioTheme.h"

#include <QWidget>

#include <optional>

class GateRow : public QWidget {
    Q_OBJECT
public:
    struct Look {
        Studio::Role tint;
        QString symbol;
        QString statusLabel;
    };

    GateRow(const QString& name, QWidget* parent = nullptr);

    // "approved": pass, checkmark, "Approved"; "pending": accent, raised hand, "Awaiting
    // you"; anything else or no record: secondary, lock, "Upcoming".
    static Look look(const std::optional<QString>& status);

    QString name() const { return m_name; }
    std::optional<QString> status() const { return m_status; }
    QString statusLabel() const { return look(m_status).statusLabel; }
    QString symbol() const { return m_symbol.symbol(); }
    // The circle's opacity: 0.10 without a status, 0.16 with one.
    qreal circleOpacity() const { return m_status ? 0.16 : 0.10; }

    void setStatus(const std::optional<QString>& status, bool animated);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    std::optional<QString> m_status;
    QColor m_fromTint;
    qreal m_fromCircle = 0.10;
    QString m_fromLabel;
    SymbolTransition m_symbol;
    AnimatedValue m_spring;
};
