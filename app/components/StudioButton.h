#pragma once

// The studio's two buttons: Primary (accent fill, black label) for the main action of a
// screen, Secondary (translucent, bordered) for the rest. Hover eases over 0.12 s; the primary
// press eases over 0.1 s; a press scales the button to 0.98 about its centre.
//
//   auto* start = Studio::primaryButton(tr("Start a film"), "plus", this);
//   connect(start, &QAbstractButton::clicked, …);

#include "theme/StudioMotion.h"

#include <QAbstractButton>

class StudioButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Primary, Secondary };

    StudioButton(Kind kind, const QString& text, const QString& symbol = {},
                 QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    // The label (symbol and title) takes at least this width, centred in it.
    void setMinimumLabelWidth(int width);
    // Return and Enter click the button while its window is active and the button enabled,
    // unless another button has the keyboard: Return is the focused button's.
    void setReturnShortcut();

    bool isHovering() const { return m_hovering; }
    // Fill opacity and border role of the current state (disabled first, then pressed, then
    // hovered), without the easing in between.
    qreal restingFillOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    QSize labelSize() const;
    void setHovering(bool hovering);

    Kind m_kind;
    QString m_symbol;
    int m_minimumLabelWidth = 0;
    // The label's width for the text and font it was last measured with: a list of rows asks
    // each button's hints several times a layout pass, and each measure shapes the text.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable int m_measuredWidth = -1;
    bool m_hovering = false;
    AnimatedValue m_hover;
    AnimatedValue m_press;
};

namespace Studio {
StudioButton* primaryButton(const QString& text, const QString& symbol = {},
                            QWidget* parent = nullptr);
StudioButton* secondaryButton(const QString& text, const QString& symbol = {},
                              QWidget* parent = nullptr);
} // namespace Studio
