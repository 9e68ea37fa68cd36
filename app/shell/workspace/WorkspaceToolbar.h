#pragma once

#include "model/StudioModel.h"
#include "shell/StudioSlots.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QWidget>

class AnimatedValue;
class BusySpinner;
class ElidedLabel;
class QLabel;
class QMenu;
class QToolButton;
class StatusBadge;

// The workspace's toolbar: the title, subtitle and status badge on the
// leading side; the busy spinner with its activity, Refresh, the Pi room and
// inspector toggles and the More menu on the trailing side. Nothing here is
// ever disabled: the model decides what a command does while busy. An action
// that runs on another film than the one shown names that film on a line of
// its own under the activity, whole: there only the activity is ever cut.
class WorkspaceToolbar : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    struct Toggle {
        QString symbol;
        QString help;
        bool operator==(const Toggle&) const = default;
    };
    static Toggle piRoomToggle(bool terminalVisible);
    static Toggle inspectorToggle(bool inspectorVisible);
    // The model's activity as the busy line shows it: what runs, and the film it runs on when
    // the model names one (“Title” after an em dash, as it does for a film not shown).
    struct BusyLine {
        QString activity;
        QString film;
        bool operator==(const BusyLine&) const = default;
    };
    // The model's activity and the film it names (StudioModel::activityFilm), apart.
    static BusyLine busyLine(const QString& activity, const QString& film);

    explicit WorkspaceToolbar(reelyard::StudioModel& studio, QWidget* parent = nullptr);

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    QToolButton* refreshButton() const { return m_refresh; }
    QToolButton* piRoomButton() const { return m_piRoom; }
    QToolButton* inspectorButton() const { return m_inspector; }
    QToolButton* moreButton() const { return m_more; }
    QMenu* moreMenu() const { return m_menu; }
    QWidget* busyIndicator() const { return m_busy; }
    ElidedLabel* activityLabel() const { return m_activity; }
    // The film the action runs on, when it is not the film shown; hidden otherwise.
    ElidedLabel* activityFilmLabel() const { return m_activityFilm; }
    ElidedLabel* titleLabel() const { return m_title; }
    qreal busyOpacity() const;
    StatusBadge* badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    void fadeBusy(bool busy);

    reelyard::StudioModel& m_studio;
    ElidedLabel* m_title;
    ElidedLabel* m_subtitle;
    StatusBadge* m_badge;
    QWidget* m_busy;
    BusySpinner* m_spinner;
    ElidedLabel* m_activity;
    ElidedLabel* m_activityFilm;
    AnimatedValue* m_busyFade;
    QToolButton* m_refresh;
    QToolButton* m_piRoom;
    QToolButton* m_inspector;
    QToolButton* m_more;
    QMenu* m_menu;
};
