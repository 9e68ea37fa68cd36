#pragma once

#include "theme/StudioTheme.h"

#include <reelbase/ZuzaModels.h>

#include <QWidget>

// The ledger's health at the foot of the sidebar: blocked by any blocking
// issue, else healthy; and how many artifacts the project records.
class SidebarHealthRow : public QWidget {
    Q_OBJECT
public:
    struct Health {
        bool blocked = false;
        QString symbol;
        Studio::Role role = Studio::Role::Pass;
        QString title;
        QString detail;
        bool operator==(const Health&) const = default;
    };
    static Health health(const reelbase::ZuzaProject& project);

    explicit SidebarHealthRow(QWidget* parent = nullptr);
    void setProject(const reelbase::ZuzaProject& project);
    Health current() const { return m_health; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Health m_health;
};
