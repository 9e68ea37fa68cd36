#pragma once

// The workspace of an open project: the sidebar, the page of the current section above the Pi
// room, and the inspector, side by side; the toolbar across the top. It reads the model and
// changes nothing in it. While no project is open it shows nothing.

#include "shell/StudioSlots.h"

#include <QPointer>
#include <QWidget>

class StudioPageStack;
class StudioSlotFrame;
class StudioSplitter;
class QVBoxLayout;

class StudioWorkspaceView : public QWidget {
    Q_OBJECT
public:
    StudioWorkspaceView(reelyard::StudioModel& studio, StudioSlots screens,
                        QWidget* parent = nullptr);

    // "<phase label> · <mode label> mode".
    static QString subtitle(const reelbase::ZuzaWorkspaceSnapshot& snapshot);
    // The project's title, unchanged.
    static QString title(const reelbase::ZuzaWorkspaceSnapshot& snapshot);

    bool isShowingProject() const { return m_columns != nullptr; }
    QString currentTitle() const { return m_title; }
    QString currentSubtitle() const { return m_subtitle; }
    reelyard::StudioSection pageSection() const { return m_pageSection; }
    QWidget* page() const;
    QWidget* sidebar() const;
    QWidget* toolbar() const { return m_toolbar; }
    QWidget* piRoomPlace() const;
    QWidget* inspectorPlace() const;
    StudioSplitter* columns() const { return m_columns; }
    StudioPageStack* pageStack() const { return m_pages; }

signals:
    void titlesChanged(const QString& title, const QString& subtitle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void build();
    void tearDown();
    void rebuildPage(bool animated);
    // Returns whether it built a new Pi room.
    bool syncPiRoom(bool newSession);
    void givePiRoomIdealHeight();
    void setPiRoomHeight(int total, int height);
    void focusPiRoom();
    void syncInspector();
    void pushSnapshot();
    void pushSnapshot(QWidget* view);
    void updateTitles();

    reelyard::StudioModel& m_studio;
    StudioSlots m_slots;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_toolbar;
    StudioSplitter* m_columns = nullptr;
    StudioSplitter* m_middle = nullptr;
    StudioSlotFrame* m_sidebar = nullptr;
    StudioPageStack* m_pages = nullptr;
    StudioSlotFrame* m_piRoom = nullptr;
    StudioSlotFrame* m_inspector = nullptr;
    reelyard::StudioSection m_pageSection = reelyard::StudioSection::overview;
    QUuid m_piRoomSession;
    bool m_piRoomWantsIdeal = false;
    QString m_title;
    QString m_subtitle;
};
