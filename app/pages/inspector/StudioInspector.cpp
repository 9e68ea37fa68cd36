/*
 * Keeps exactly one of two child inspectors at the top of the column, chosen by inspectorChoice
 * from the studio's section, the snapshot and the selected shot id. sync deletes the inspector not
 * chosen and creates the chosen one the first time it is needed. Switching kinds therefore
 * rebuilds a widget, while staying on one kind updates it in place. Reroll drafts live in the
 * studio: the shot inspector's edits are stored there, and each shot shown is handed its own draft
 * back.
 */
#include "pages/inspector/StudioInspector.h"

#include "pages/inspector/ProjectInspector.h"
#include "pages/inspector/ShotInspector.h"

#include <QVBoxLayout>

StudioInspector::StudioInspector(reelyard::StudioModel& studio, QWidget* parent,
                                 ArtifactImageLoader* loader)
    : StudioPageFrame(parent, {16, 16}), m_studio(studio), m_guard(&studio), m_loader(loader) {
    // The section and the selection change without a new snapshot: read the model's own.
    const auto follow = [this] {
        // If the studio holds no snapshot yet, section and selection changes are ignored until
        // setSnapshot brings one.
        if (const auto& snapshot = m_studio.snapshot()) {
            sync(*snapshot);
        }
    };
    connect(&studio, &reelyard::StudioModel::sectionChanged, this, follow);
    connect(&studio, &reelyard::StudioModel::selectedShotIdChanged, this, follow);
}

StudioInspector::~StudioInspector() {
    // A hidden column forgets the notes typed in it.
    if (m_guard) {
        m_guard->clearRerollDrafts();
    }
}

void StudioInspector::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    sync(snapshot);
}

void StudioInspector::sync(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const auto shot = pages::selectedShot(snapshot, m_studio.selectedShotId());
    const pages::InspectorKind kind =
        pages::inspectorChoice(m_studio.section(), snapshot, m_studio.selectedShotId());
    if (kind == pages::InspectorKind::project) {
        // Switching to the project inspector drops every draft.
        m_studio.clearRerollDrafts();
        delete m_shot;
        m_shot = nullptr;
        if (!m_project) {
            m_project = new ProjectInspector(columnWidget());
            column()->insertWidget(0, m_project);
        }
        m_project->setSnapshot(snapshot);
    } else {
        delete m_project;
        m_project = nullptr;
        if (!m_shot) {
            m_shot = new ShotInspector(m_studio, columnWidget(), m_loader);
            connect(m_shot, &ShotInspector::noteEdited, this,
                    [this](const QString& id, const QString& note) {
                        m_studio.setRerollDraft(id, note);
                    });
            column()->insertWidget(0, m_shot);
        }
        // A shot kind requires selectedShot to have found the shot, because shot is dereferenced
        // here without a test.
        const QString id = QString::fromStdString(shot->id);
        m_shot->setShot(snapshot, *shot, m_studio.rerollDraft(id));
    }
    m_kind = kind;
}
