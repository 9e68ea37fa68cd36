#pragma once

// One targeted reroll request: the shot, the reviewer's note and the button that prepares it.

#include "pages/review/ReviewPlan.h"

#include <QWidget>

class QBoxLayout;
class StudioButton;
class WrappingLabel;

class ReviewRequestRow : public QWidget {
    Q_OBJECT
public:
    explicit ReviewRequestRow(QWidget* parent = nullptr);

    // The row's wrapped labels, also used to measure a row without building it.
    static WrappingLabel* makeShotLabel(QWidget* parent);
    static WrappingLabel* makeNoteLabel(QWidget* parent);

    // What every row shares, read off a built row: the width besides the text column, the
    // height of the symbol and button, the space between shot and note.
    struct Frame {
        int fixedWidth = 0;
        int minimumHeight = 0;
        int textSpacing = 0;
    };
    Frame frame() const;

    void setRow(const pages::RerollRow& row);
    const pages::RerollRow& row() const { return m_row; }
    StudioButton* prepareButton() const { return m_prepare; }
    QString shotText() const;
    QString noteText() const;

signals:
    void prepareRequested();

private:
    pages::RerollRow m_row;
    bool m_filled = false;
    QWidget* m_symbol;
    WrappingLabel* m_shot;
    WrappingLabel* m_note;
    StudioButton* m_prepare;
    QBoxLayout* m_layout;
    QBoxLayout* m_text;
};
