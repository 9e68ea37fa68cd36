#pragma once

// One task of the department board: its glyph, the role's label and the status label, on a
// raised rounded tile.

#include <QWidget>

#include <string>

class DepartmentGlyph;
class ElidedLabel;

class DepartmentTile : public QWidget {
    Q_OBJECT
public:
    explicit DepartmentTile(QWidget* parent = nullptr);

    void setTask(const std::string& role, const std::string& status);
    DepartmentGlyph* glyph() const { return m_glyph; }
    ElidedLabel* roleLabel() const { return m_role; }
    ElidedLabel* statusLabel() const { return m_status; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DepartmentGlyph* m_glyph;
    ElidedLabel* m_role;
    ElidedLabel* m_status;
};
