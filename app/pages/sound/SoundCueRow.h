#pragma once

// One dialogue line or sound effect of a shot: its start time in the accent colour, the cue's
// symbol, then its title above its text.

#include "pages/sound/SoundPlan.h"

#include <QWidget>

class QLabel;
class StudioSymbol;

class SoundCueRow : public QWidget {
    Q_OBJECT
public:
    explicit SoundCueRow(QWidget* parent = nullptr);

    void setRow(const pages::CueRow& row);
    const pages::CueRow& row() const { return m_row; }

private:
    pages::CueRow m_row;
    QLabel* m_time;
    StudioSymbol* m_symbol;
    QLabel* m_title;
    QLabel* m_detail;
};
