/*
 * Declares a selector whose value, once it has segments, is one of their values, changed through
 * setValue, clicks or the Left and Right keys.
 */
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// A row of mutually exclusive segments, each a label tagged with a value.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString label;
        int value = 0;
    };
    explicit SegmentedControl(QList<Segment> segments, QWidget* parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    const QList<Segment>& segments() const { return m_segments; }
    // The rect for an index from 0 to segment count − 1, or an empty rect when there are no
    // segments.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;

signals:
    // Emitted only when setValue moves to a different value that a segment carries.
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int indexOf(int value) const;

    QList<Segment> m_segments;
    int m_value = 0;
};
