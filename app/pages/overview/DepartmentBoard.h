#pragma once

// The project's department tasks in file order, one tile each, in a grid of columns at least
// 180 px wide. Tiles are kept by position, so two tasks with one id both show.

#include "components/StudioPanel.h"

#include <reelbase/ZuzaModels.h>

#include <vector>

class AdaptiveGridLayout;
class DepartmentTile;

class DepartmentBoard : public StudioPanel {
    Q_OBJECT
public:
    explicit DepartmentBoard(QWidget* parent = nullptr);

    void setTasks(const std::vector<reelbase::ZuzaDepartmentTask>& tasks);
    int tileCount() const { return int(m_tiles.size()); }
    DepartmentTile* tile(int index) const { return m_tiles.at(std::size_t(index)); }

private:
    QWidget* m_grid;
    AdaptiveGridLayout* m_layout;
    std::vector<DepartmentTile*> m_tiles;
};
