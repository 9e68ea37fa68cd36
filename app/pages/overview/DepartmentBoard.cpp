/*
 * Keeps one DepartmentTile per task in a grid whose columns are at least tileMinimumWidth wide.
 * setTasks grows or trims the tile list to the task count and then refills every tile by position,
 * so tiles are reused across reloads instead of being rebuilt.
 */
#include "pages/overview/DepartmentBoard.h"

#include "components/AdaptiveGridLayout.h"
#include "pages/overview/DepartmentTile.h"

#include <QLabel>

#include <QVBoxLayout>

namespace {
constexpr int tileMinimumWidth = 180;
constexpr int tileSpacing = 10;
} // namespace

DepartmentBoard::DepartmentBoard(QWidget* parent) : StudioPanel(parent, 14) {
    body()->addWidget(Studio::makePanelTitle(tr("Departments"), this));
    m_grid = new QWidget(this);
    m_layout = new AdaptiveGridLayout(tileMinimumWidth, tileSpacing, m_grid);
    m_layout->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(m_grid);
}

void DepartmentBoard::setTasks(const std::vector<reelbase::ZuzaDepartmentTask>& tasks) {
    // Surplus tiles are deleted from the end, so the leading tiles keep their grid places.
    while (m_tiles.size() > tasks.size()) {
        delete m_tiles.back();
        m_tiles.pop_back();
    }
    while (m_tiles.size() < tasks.size()) {
        auto* tile = new DepartmentTile(m_grid);
        m_layout->addWidget(tile);
        m_tiles.push_back(tile);
    }
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        m_tiles[i]->setTask(tasks[i].role, tasks[i].status);
    }
    // With no tasks, only the panel title stays visible.
    m_grid->setVisible(!tasks.empty());
}
