#pragma once

// The workspace's right-hand column: the shot inspector while the shots page is open and the
// selection names a planned shot, the project inspector otherwise. It follows the studio's
// section and selection itself and updates in place with every snapshot. It keeps one draft
// reroll note per shot id for as long as the shot inspector stays on screen: selecting another
// shot shows that shot's own draft, and the drafts go when the project inspector takes over or
// the column is hidden (which destroys it).

#include "components/StudioPageFrame.h"
#include "components/StudioSnapshotView.h"
#include "model/StudioModel.h"
#include "pages/inspector/InspectorRules.h"

#include <QMap>

class ArtifactImageLoader;
class ProjectInspector;
class ShotInspector;

class StudioInspector : public StudioPageFrame, public StudioSnapshotView {
    Q_OBJECT
public:
    explicit StudioInspector(reelyard::StudioModel& studio, QWidget* parent = nullptr,
                             ArtifactImageLoader* loader = nullptr);

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    pages::InspectorKind kind() const { return m_kind; }
    ProjectInspector* projectInspector() const { return m_project; }
    ShotInspector* shotInspector() const { return m_shot; }
    // The draft note of a shot id; empty when none was typed.
    QString draft(const QString& shotId) const { return m_drafts.value(shotId); }
    int draftCount() const { return int(m_drafts.size()); }

private:
    void sync(const reelbase::ZuzaWorkspaceSnapshot& snapshot);

    reelyard::StudioModel& m_studio;
    ArtifactImageLoader* m_loader;
    pages::InspectorKind m_kind = pages::InspectorKind::project;
    ProjectInspector* m_project = nullptr;
    ShotInspector* m_shot = nullptr;
    QMap<QString, QString> m_drafts;
};
