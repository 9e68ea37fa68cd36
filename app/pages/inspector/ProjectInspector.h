#pragma once

// The inspector outside a selected shot: the brief's audience, genre, tone, rating, usage and
// platform, then the generation models the production uses. Read-only; updated in place.

#include <reelbase/ZuzaProjectLoader.h>

#include <QWidget>

#include <vector>

class InspectorField;
class ModelField;

class ProjectInspector : public QWidget {
    Q_OBJECT
public:
    explicit ProjectInspector(QWidget* parent = nullptr);

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot);
    const std::vector<InspectorField*>& briefRows() const { return m_brief; }
    const std::vector<ModelField*>& modelRows() const { return m_models; }

private:
    std::vector<InspectorField*> m_brief;
    std::vector<ModelField*> m_models;
};
