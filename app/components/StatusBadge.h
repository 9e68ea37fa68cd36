#pragma once

// One status word of the film as a coloured dot and its label in a capsule.

#include "theme/StudioTheme.h"

#include <QWidget>

class StatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit StatusBadge(const QString& status = {}, QWidget* parent = nullptr);

    QString status() const { return m_status; }
    void setStatus(const QString& status);
    QString label() const;

    // The dot's colour role: pass for complete and approved words, accent for running and
    // ready, fail for failed and revision-required, secondary for anything else.
    static Studio::Role dotRole(const QString& status);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_status;
};
