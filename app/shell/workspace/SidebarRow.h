#pragma once

#include "model/StudioSection.h"
#include "theme/StudioMotion.h"

#include <QAbstractButton>

// One section of the sidebar: its symbol and title, and a count badge at the
// trailing end when the count is 1 or more.
class SidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarRow(reelyard::StudioSection section, QWidget* parent = nullptr);

    reelyard::StudioSection section() const { return m_section; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setBadge(int badge);
    int badge() const { return m_badge; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    reelyard::StudioSection m_section;
    bool m_selected = false;
    int m_badge = 0;
    AnimatedValue m_hover;
};
