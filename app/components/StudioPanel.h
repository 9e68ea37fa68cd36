#pragma once

// The standard panel (16 px inner margin, Raised fill, radius 14, 1 px Stroke inside its edge),
// the hover lift of cards, and factories for the studio's plain-text labels.
//
//   auto* panel = new StudioPanel(this);
//   panel->body()->addWidget(Studio::makePanelTitle(tr("Proof")));

#include "theme/StudioMotion.h"
#include "theme/StudioTheme.h"

#include <QWidget>

class LiftEffect;
class QLabel;
class QVBoxLayout;

class StudioPanel : public QWidget {
    Q_OBJECT
public:
    explicit StudioPanel(QWidget* parent = nullptr, int spacing = 10);
    // The panel's column, already inset by the panel padding.
    QVBoxLayout* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_body;
};

// Grows a card, its children included, by `scale` about its centre while the pointer is over
// it (ease-out 0.16 s). While it is lifted the card is drawn through a graphics effect that may
// reach a little beyond its rectangle; at rest it draws as usual.
class HoverLift : public QObject {
    Q_OBJECT
public:
    HoverLift(QWidget* card, qreal scale);
    bool isHovering() const { return m_hovering; }
    qreal currentScale() const;
    // Jumps to the lifted or resting state at once.
    void setHovering(bool hovering, bool animated = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    qreal m_scale;
    bool m_hovering = false;
    AnimatedValue m_amount;
    LiftEffect* m_effect;
};

namespace Studio {
// Plain-text labels in the studio's styles; `text` is never read as rich text.
QLabel* makeLabel(const QString& text, TextStyle style, Role role, QWidget* parent = nullptr);
QLabel* makeLabel(const QString& text, const QFont& font, Role role, QWidget* parent = nullptr);
QLabel* makePanelTitle(const QString& text, QWidget* parent = nullptr);
QLabel* makeFieldLabel(const QString& text, QWidget* parent = nullptr);
QLabel* makeTimecodeLabel(const QString& text, QWidget* parent = nullptr);
} // namespace Studio
