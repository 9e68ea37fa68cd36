/*
 * Reduces a project to a health summary (blocked when any issue is blocking, else healthy) and
 * paints it as a symbol beside a bold title and a smaller line counting the project's artifacts.
 * health() is static and reads only the project it is given. setProject stores its result and
 * schedules a repaint. sizeHint and paintEvent measure the same two caption fonts with a 1-pixel
 * gap, so the painted lines fit the hinted height.
 */
#include "shell/workspace/SidebarHealthRow.h"

#include "theme/StudioIcons.h"

#include <QPainter>

#include <algorithm>

SidebarHealthRow::Health SidebarHealthRow::health(const reelbase::ZuzaProject& project) {
    // any_of is false on an empty issue list, so a project with no issues reads as healthy.
    const bool blocked =
        std::any_of(project.issues.begin(), project.issues.end(),
                    [](const reelbase::ZuzaIssue& issue) { return issue.blocking; });
    const QString detail =
        QString::number(qint64(project.artifacts.size())) + QObject::tr(" verified artifacts");
    if (blocked) {
        return {true, QStringLiteral("exclamationmark.triangle.fill"), Studio::Role::Fail,
                QObject::tr("Action needed"), detail};
    }
    return {false, QStringLiteral("checkmark.shield.fill"), Studio::Role::Pass,
            QObject::tr("Ledger healthy"), detail};
}

SidebarHealthRow::SidebarHealthRow(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarHealthRow::setProject(const reelbase::ZuzaProject& project) {
    m_health = health(project);
    update();
}

QSize SidebarHealthRow::sizeHint() const {
    const int lines = QFontMetrics(Studio::font(Studio::TextStyle::Caption)).height() + 1 +
                      QFontMetrics(Studio::font(Studio::TextStyle::Caption2)).height();
    // The 24 is 12 pixels of padding above and below. With line heights of 16 and 14 the hint is
    // 16 + 1 + 14 + 24 = 55.
    return {200, lines + 24};
}

void SidebarHealthRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Studio::color(Studio::Role::OnAccent, 0.18));
    Studio::paintSymbol(p, QRectF(12, (height() - 16) / 2.0, 16, 16), m_health.symbol,
                        Studio::color(m_health.role));
    const QFont first = Studio::font(Studio::TextStyle::Caption, QFont::DemiBold);
    const QFont second = Studio::font(Studio::TextStyle::Caption2);
    const int h1 = QFontMetrics(first).height();
    const int h2 = QFontMetrics(second).height();
    // Centres the two-line block vertically. At height 55 with h1 16 and h2 14, top = (55 - 31) /
    // 2 = 12.
    const int top = (height() - h1 - 1 - h2) / 2;
    p.setFont(first);
    p.setPen(Studio::color(Studio::Role::Primary));
    // Text starts at x 36, past the 16-pixel symbol at x 12..28; width() - 48 leaves a 12-pixel
    // right margin.
    p.drawText(QRect(36, top, width() - 48, h1), Qt::AlignLeft | Qt::AlignVCenter, m_health.title);
    p.setFont(second);
    p.setPen(Studio::color(Studio::Role::Secondary));
    p.drawText(QRect(36, top + h1 + 1, width() - 48, h2), Qt::AlignLeft | Qt::AlignVCenter,
               m_health.detail);
}
