#pragma once

// One dialogue line or sound effect of a shot: its start time in the accent colour, the cue's
// symbol, then its title above its text.

#include "pages/sound/SoundPlan.h"

#include <QWidget>

class QLabel;
class StudioSymbol;
class WrappingLabel;

class SoundCueRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 12;
    static constexpr int symbolFrame = 20;
    static constexpr int symbolSize = 14;
    static constexpr int symbolTop = 1;
    static constexpr int textSpacing = 2;
    // What a row takes besides its time and text columns, and the height of its symbol.
    static constexpr int fixedWidth = symbolFrame + 2 * spacing;
    static constexpr int symbolHeight = symbolTop + symbolSize;

    explicit SoundCueRow(QWidget* parent = nullptr);
    // The row's labels, also used to measure a row without building it.
    static QLabel* makeTimeLabel(QWidget* parent);
    static WrappingLabel* makeTitleLabel(QWidget* parent);
    static WrappingLabel* makeDetailLabel(QWidget* parent);

    void setRow(const pages::CueRow& row);
    const pages::CueRow& row() const { return m_row; }

private:
    pages::CueRow m_row;
    QLabel* m_time;
    StudioSymbol* m_symbol;
    WrappingLabel* m_title;
    WrappingLabel* m_detail;
};
