#pragma once

// One targeted reroll request: the shot, the reviewer's note and the button that prepares it.

#include "pages/review/ReviewPlan.h"

#include <QWidget>

class QLabel;
class StudioButton;

class ReviewRequestRow : public QWidget {
    Q_OBJECT
public:
    explicit ReviewRequestRow(QWidget* parent = nullptr);

    void setRow(const pages::RerollRow& row);
    const pages::RerollRow& row() const { return m_row; }
    StudioButton* prepareButton() const { return m_prepare; }

signals:
    void prepareRequested();

private:
    pages::RerollRow m_row;
    QLabel* m_shot;
    QLabel* m_note;
    StudioButton* m_prepare;
};
