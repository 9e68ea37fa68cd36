#pragma once

#include <QLineEdit>

// The studio's single-line field: a rounded, bordered box in the panel fill.
class StudioTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit StudioTextField(const QString& placeholder = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
