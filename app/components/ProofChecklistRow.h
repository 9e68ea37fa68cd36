#pragma once

// One row of the proof checklist: the proved mark, the proof's symbol and title, and
// "Proved" or "Pending". A change springs the colours and replaces the mark. A title wider
// than its room wraps, the rest of the row centred on its lines.

#include "components/SymbolTransition.h"
#include "theme/StudioMotion.h"

#include <QWidget>

#include <utility>

class ProofChecklistRow : public QWidget {
    Q_OBJECT
public:
    ProofChecklistRow(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    void setProved(bool proved, bool animated);
    bool proved() const { return m_proved; }
    QString markSymbol() const { return m_mark.symbol(); }
    QString stateText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The title's room and lines at a row width.
    void measureTexts() const;
    qreal titleRoom(int width) const;
    QStringList titleLines(int width) const;

    QString m_title;
    QString m_symbol;
    // The hint's width for the title font it was measured with (it shapes two texts).
    mutable QFont m_hintFont;
    mutable int m_hintWidth = -1;
    // The title's own width for the font it was measured with.
    mutable QFont m_titleFont;
    mutable qreal m_titleWidth = -1;
    mutable std::pair<qreal, qreal> m_stateWidths; // "Pending", "Proved"
    bool m_proved = false;
    SymbolTransition m_mark;
    AnimatedValue m_spring; // 0 pending … 1 proved
};
