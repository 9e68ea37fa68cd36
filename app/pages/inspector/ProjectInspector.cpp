/*
 * Lays out a read-only column of brief rows and model rows, creating one row for each field that
 * briefFields and modelFields return for empty input. setSnapshot then refills those same rows in
 * place by position, so each list a real snapshot yields must be no longer than the rows built
 * here.
 */
#include "pages/inspector/ProjectInspector.h"

#include "components/StudioPanel.h"
#include "pages/inspector/InspectorField.h"
#include "pages/inspector/InspectorRules.h"
#include "pages/inspector/ModelField.h"

#include <QLabel>
#include <QVBoxLayout>

ProjectInspector::ProjectInspector(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(Studio::makePanelTitle(tr("Brief"), this));
    // Building from empty input fixes the number and order of rows; only their text changes
    // afterwards.
    for (const auto& field : pages::briefFields({})) {
        auto* row = new InspectorField(this);
        row->setField(field);
        layout->addWidget(row);
        m_brief.push_back(row);
    }
    layout->addWidget(pages::makeInspectorDivider(this));
    layout->addWidget(Studio::makePanelTitle(tr("Models"), this));
    for (const auto& field : pages::modelFields({})) {
        auto* row = new ModelField(this);
        row->setField(field);
        layout->addWidget(row);
        m_models.push_back(row);
    }
}

void ProjectInspector::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    const auto brief = pages::briefFields(snapshot.project.brief);
    // The loop is bounded by the new list, not by m_brief, so a shorter list leaves the trailing
    // rows showing their old text.
    for (std::size_t i = 0; i < brief.size(); ++i) {
        m_brief[i]->setField(brief[i]);
    }
    const auto models = pages::modelFields(snapshot.project.production.models);
    for (std::size_t i = 0; i < models.size(); ++i) {
        m_models[i]->setField(models[i]);
    }
}
