#pragma once

// The workspace of an open project: the sidebar, the page of the current section above the Pi
// room, and the inspector, side by side; the toolbar across the top. It reads the model and
// changes nothing in it. While no project is open it shows nothing.
//
// The keyboard walks the workspace in reading order, whatever order its views were made in:
// the sidebar, the toolbar, the page top to bottom, the inspector, the Pi room; Tab forwards,
// Shift+Tab back, Ctrl+Tab and Ctrl+Shift+Tab to the first stop of the next or previous place
// (the Pi room's terminal, which keeps plain Tab for its program, once in it).

#include "shell/StudioSlots.h"

#include <QPointer>
#include <QWidget>

#include <array>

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

    // The places in reading order, as the keyboard walks them.
    enum class Place { sidebar, toolbar, page, inspector, piRoom };
    static constexpr int placeCount = 5;
    // Every Tab stop, in walking order.
    QList<QWidget*> tabStops() const;
    // Moves the focus to the next or previous stop from where it is; false without stops.
    bool walkFocus(bool next);
    // Moves the focus to the first stop of the next or previous place that has one.
    bool walkPlaces(bool next);
    // Gives the keyboard to the page and leaves it at its top: to its first stop where the top
    // shows it whole, else to the page area itself. Never under the new-film sheet or the alert.
    void focusPage();
    // Gives the keyboard to the page area itself, where no key acts (a film just opened).
    void focusPageArea();

signals:
    void titlesChanged(const QString& title, const QString& subtitle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    std::array<QWidget*, placeCount> places() const;
    std::array<QList<QWidget*>, placeCount> stopsByPlace() const;
    int placeOf(const QWidget* widget) const; // -1 outside every place
    QWidget* piRoomTerminal() const;          // none while the room runs no terminal
    void giveFocus(QWidget* stop, Qt::FocusReason reason);
    void givePageTheKeyboard(bool firstControl);
    void sync();
    void build();
    void tearDown();
    void rebuildPage(bool animated);
    // Returns whether it built a new Pi room.
    bool syncPiRoom(bool newSession);
    void givePiRoomIdealHeight();
    void setPiRoomHeight(int total, int height);
    void shareMinimums();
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
