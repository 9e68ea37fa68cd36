#pragma once

// A split view with hairline dividers in the studio's separator colour; the dividers can be
// dragged within the columns' own minimum and maximum sizes.

#include <QSplitter>

class StudioSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit StudioSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

// One place of the workspace: holds the hosted view with the place's size limits.
class StudioSlotFrame : public QWidget {
    Q_OBJECT
public:
    StudioSlotFrame(Qt::Orientation orientation, int minimum, int ideal, int maximum,
                    QWidget* parent = nullptr);
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    QSize sizeHint() const override;

private:
    Qt::Orientation m_orientation;
    int m_ideal;
    QWidget* m_content = nullptr;
};
