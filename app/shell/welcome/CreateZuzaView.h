#pragma once

#include "model/NewFilmFolder.h"
#include "model/StudioModel.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class ElidedLabel;
class QScrollArea;
class SegmentedControl;
class StudioBackdrop;
class StudioButton;
class StudioTextEditor;
class StudioTextField;

// The new-film sheet: the idea, a working title, the target length and the
// folder the project is made under. "Create film" hands them to the model's
// createZuza; the sheet closes when the model lowers showCreateZuza, and keeps
// every input when the creation fails. Under the location it names the folder
// the film gets: the title's folder name, or the next free one ("night-ferry-2")
// when that is taken; it refuses, saying why, when none is free.
class CreateZuzaView : public QWidget {
    Q_OBJECT
public:
    // Target lengths in seconds, in picker order; the sheet starts on 45.
    static constexpr std::array<int, 6> targetLengths{15, 30, 45, 60, 90, 120};
    static constexpr int defaultLength = 45;

    // "%d:%02d" of whole minutes and remaining seconds: 90 gives "1:30".
    static QString lengthLabel(int seconds);
    // The idea trimmed of white space and line breaks at both ends.
    static QString trimmedIdea(const QString& idea);
    // The trimmed title, or else the first six space-separated words of the
    // untrimmed idea (only U+0020 separates; tabs and line breaks stay inside).
    static QString effectiveTitle(const QString& title, const QString& idea);
    // Lower-cased, each run outside a-z and 0-9 one "-", trimmed of "-";
    // "untitled-film" when nothing is left.
    static QString folderName(const QString& effectiveTitle);
    static QString projectDirectory(const QString& parentDirectory, const QString& effectiveTitle);
    // The XDG videos folder + "/Vorn Films"; neither created nor tested.
    static QString defaultParentDirectory();

    // Runs the folder chooser; none when the user cancels.
    using FolderChooser = std::function<std::optional<QString>(QWidget* parent)>;

    CreateZuzaView(reelyard::StudioModel& studio, std::function<void()> dismiss,
                   QWidget* parent = nullptr);

    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    QString idea() const;
    QString title() const;
    int duration() const;
    QString parentDirectory() const { return m_parentDirectory; }
    bool canCreate() const;
    // The new film's folder as last picked; empty while the pick is under way or refused.
    QString plannedFolder() const;
    // Why no folder can be made for the film; empty otherwise.
    QString folderRefusal() const;

    StudioTextEditor* ideaEditor() const { return m_idea; }
    StudioTextField* titleField() const { return m_title; }
    SegmentedControl* lengthPicker() const { return m_length; }
    ElidedLabel* locationLabel() const { return m_location; }
    ElidedLabel* folderLabel() const { return m_folder; }
    StudioButton* chooseButton() const { return m_choose; }
    StudioButton* cancelButton() const { return m_cancel; }
    StudioButton* createButton() const { return m_create; }
    // Holds every row above the buttons, and scrolls them when the sheet is cut short.
    QScrollArea* fieldsArea() const { return m_scroll; }

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseDirectory();
    void create();
    void updateEnabled();
    // Finds the free folder for the title and location now typed, off the GUI thread; `again`
    // looks once more though they are unchanged.
    void pickFolder(bool again);
    void showFolder();

    reelyard::StudioModel& m_studio;
    std::function<void()> m_dismiss;
    FolderChooser m_chooseFolder;
    QString m_parentDirectory;
    StudioBackdrop* m_backdrop;
    QScrollArea* m_scroll;
    QWidget* m_fields;
    StudioTextEditor* m_idea;
    StudioTextField* m_title;
    SegmentedControl* m_length;
    ElidedLabel* m_location;
    ElidedLabel* m_folder;
    QString m_pickedFor; // the folder wanted for what is typed now
    std::optional<reelyard::NewFilmFolder> m_picked;
    std::uint64_t m_pick = 0;
    bool m_createWhenPicked = false;
    StudioButton* m_choose;
    StudioButton* m_cancel;
    StudioButton* m_create;
};
