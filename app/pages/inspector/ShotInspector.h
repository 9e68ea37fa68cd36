#pragma once

// The inspector of the selected shot: its keyframe, its planned facts, its motion prompt and
// the targeted reroll (a note and "Prepare reroll", enabled while the note is more than white
// space and the studio is idle; Ctrl+Return in the note presses it). It shows whichever shot it is
// given, updating in place; the note of each shot is kept by the inspector column, which hands it
// back with the shot.

#include <reelbase/ZuzaProjectLoader.h>

#include "model/StudioModel.h"

#include <QWidget>

#include <filesystem>
#include <vector>

class ArtifactImage;
class ArtifactImageLoader;
class ElidedLabel;
class InspectorField;
class QLabel;
class WrappingLabel;
class StudioButton;
class StudioTextEditor;

class ShotInspector : public QWidget {
    Q_OBJECT
public:
    ShotInspector(reelyard::StudioModel& studio, QWidget* parent = nullptr,
                  ArtifactImageLoader* loader = nullptr);

    // `note` is the shot's draft; it replaces the editor's text only when the shot (or the film)
    // changes.
    void setShot(const reelbase::ZuzaWorkspaceSnapshot& snapshot,
                 const reelbase::ZuzaProductionShot& shot, const QString& note);

    QString shotId() const { return m_shotId; }
    QString note() const;
    ElidedLabel* title() const { return m_title; }
    ArtifactImage* keyframeView() const { return m_keyframe; }
    const std::vector<InspectorField*>& factRows() const { return m_facts; }
    WrappingLabel* promptLabel() const { return m_prompt; }
    StudioTextEditor* noteEditor() const { return m_editor; }
    StudioButton* rerollButton() const { return m_reroll; }

signals:
    void noteEdited(const QString& shotId, const QString& note);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateEnabled();

    reelyard::StudioModel& m_studio;
    QString m_shotId;
    std::filesystem::path m_film;
    bool m_hasShot = false;
    ElidedLabel* m_title;
    ArtifactImage* m_keyframe;
    std::vector<InspectorField*> m_facts;
    WrappingLabel* m_prompt;
    StudioTextEditor* m_editor;
    StudioButton* m_reroll;
};
