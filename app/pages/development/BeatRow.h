#pragma once

// One story beat: its two-digit number in the accent colour, then the beat's text.

#include <QWidget>

class QLabel;
class WrappingLabel;

class BeatRow : public QWidget {
    Q_OBJECT
public:
    explicit BeatRow(QWidget* parent = nullptr);

    void setBeat(const QString& number, const QString& text);
    QLabel* numberLabel() const { return m_number; }
    WrappingLabel* textLabel() const { return m_text; }

private:
    QLabel* m_number;
    WrappingLabel* m_text;
};
