#pragma once

// One story beat: its two-digit number in the accent colour, then the beat's text.

#include <QWidget>

class QLabel;

class BeatRow : public QWidget {
    Q_OBJECT
public:
    explicit BeatRow(QWidget* parent = nullptr);

    void setBeat(const QString& number, const QString& text);
    QLabel* numberLabel() const { return m_number; }
    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_number;
    QLabel* m_text;
};
