/*
 * A full-window overlay that paints a scrim over its parent and centres a fixed-width card holding
 * an icon, a title, a message and an OK button. present() with text fills the card, remembers the
 * window's focused widget, ends hovers behind the overlay and installs an application-wide filter
 * that routes every key in the window to the alert. present() with no value hides the overlay,
 * removes the filter, and restores or clears focus. OK and the dismiss keys only emit dismissed;
 * the overlay hides only when present is called with no value. Resize events from the parent keep
 * the overlay and card fitted.
 */
#include "shell/window/StudioAlert.h"

#include "components/StudioButton.h"
#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"
#include "shell/window/OverlayHover.h"
#include "theme/StudioTheme.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class AlertCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The card is inset 6 px at the sides, 4 px at the top and 10 px at the bottom, leaving
        // room for the shadow.
        const QRectF r = QRectF(rect()).adjusted(6, 4, -6, -10);
        // A soft shadow: a few widening, fading outlines under the card.
        for (int i = 1; i <= 6; ++i) {
            // The second argument falls from 0.10 to about 0.017 as each outline grows by i and
            // shifts 3 px down.
            QColor shadow = Studio::color(Studio::Role::Shadow, 0.10 / i);
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            p.drawRoundedRect(r.adjusted(-i, -i + 3, i, i + 3), Studio::Metrics::sheetRadius + i,
                              Studio::Metrics::sheetRadius + i);
        }
        p.setBrush(Studio::color(Studio::Role::Overlay));
        p.drawRoundedRect(r, Studio::Metrics::sheetRadius, Studio::Metrics::sheetRadius);
        Studio::strokeInside(p, r, Studio::Metrics::sheetRadius,
                             Studio::color(Studio::Role::StrokeStrong));
    }
};

} // namespace

StudioAlert::StudioAlert(QWidget* parent)
    : QWidget(parent), m_card(new AlertCard(this)),
      m_title(Studio::makeLabel(title(), Studio::TextStyle::Headline, Studio::Role::Primary)),
      m_message(new WrappingLabel(WrappingLabel::BreakRule::AtSpacesAndSlashes)),
      m_ok(Studio::primaryButton(tr("OK"))) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    hide();

    auto* column = new QVBoxLayout(m_card);
    // Each margin is the card inset plus inner padding: 22 px at the sides and top, 18 px at the
    // bottom.
    column->setContentsMargins(6 + 22, 4 + 22, 6 + 22, 10 + 18);
    column->setSpacing(0);
    auto* mark = new StudioSymbol(QStringLiteral("exclamationmark.triangle.fill"),
                                  Studio::color(Studio::Role::Accent), 34, m_card);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addSpacing(6);
    m_message->setFont(Studio::font(Studio::TextStyle::Callout));
    m_message->setColor(Studio::color(Studio::Role::Secondary));
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setOffersCopy(true);
    m_message->setSelectable(true); // Ctrl+C with nothing selected still copies it all
    column->addWidget(m_message);
    column->addSpacing(20);
    m_ok->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_ok);
    m_card->setFixedWidth(Studio::Metrics::alertWidth);

    // OK only emits dismissed; hiding waits for present to be called with no value.
    connect(m_ok, &QAbstractButton::clicked, this, &StudioAlert::dismissed);
    if (parent) {
        // The filter on the parent delivers its resize events, so the overlay follows its size.
        parent->installEventFilter(this);
    }
}

QString StudioAlert::title() {
    return QStringLiteral("Couldn\u2019t complete that");
}

// present only calls this with a value, because it returns early on none.
QString StudioAlert::messageText(const std::optional<QString>& error) {
    return error ? *error : tr("Unknown error");
}

// Only trailing line breaks go: "Disk full\r\n" becomes "Disk full", while leading and inner
// breaks stay. A message made only of breaks becomes empty.
QString StudioAlert::shownText(const QString& message) {
    qsizetype end = message.size();
    while (end > 0 && (message.at(end - 1) == u'\n' || message.at(end - 1) == u'\r')) {
        --end;
    }
    return message.left(end);
}

void StudioAlert::present(const std::optional<QString>& error) {
    if (!error) {
        // When the alert is already hidden, this does nothing.
        if (!isHidden()) {
            qApp->removeEventFilter(this);
            hide();
            // Focus returns only to a remembered widget that is still visible and enabled;
            // otherwise, focus left inside the alert is cleared.
            if (m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled()) {
                m_returnFocus->setFocus(Qt::OtherFocusReason);
            } else if (QWidget* focus = QApplication::focusWidget();
                       focus && (focus == this || isAncestorOf(focus))) {
                focus->clearFocus(); // never leave the keyboard with a hidden alert
            }
            m_returnFocus = nullptr;
        }
        return;
    }
    m_text = messageText(error);
    const QString shown = shownText(m_text);
    m_message->setText(shown);
    // The copy text keeps the full untrimmed message.
    m_message->setCopyText(m_text);
    // An empty shown text hides the message row entirely.
    m_message->setVisible(!shown.isEmpty());
    // Geometry is set before showing, so the card is centred from its first paint.
    followParent();
    if (isHidden()) {
        QWidget* focus = QApplication::focusWidget();
        // Only a focused widget in the same window and outside the alert is remembered;
        // setReturnFocus can replace it later.
        m_returnFocus =
            focus && focus != this && !isAncestorOf(focus) && focus->window() == window() ? focus
                                                                                          : nullptr;
        show();
        raise();
        shell::endHoverBehind(this);
        setFocus(Qt::OtherFocusReason);
        // The keyboard of the whole window is the alert's while it shows, wherever the focus
        // is: no window shortcut or menu shortcut fires behind it.
        qApp->installEventFilter(this);
    }
}

void StudioAlert::setReturnFocus(QWidget* widget) {
    m_returnFocus = widget;
}

QRect StudioAlert::cardRect() const {
    // The card takes the height its layout needs at its fixed width when the layout reports one
    // (the message wraps); otherwise it takes its size hint.
    const QSize size(m_card->width(), m_card->heightForWidth(m_card->width()) > 0
                                          ? m_card->heightForWidth(m_card->width())
                                          : m_card->sizeHint().height());
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void StudioAlert::followParent() {
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    m_card->setGeometry(cardRect());
}

bool StudioAlert::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        followParent();
    }
    const QEvent::Type type = event->type();
    // Key events are taken only while the alert shows.
    if (!isHidden() && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress ||
                        type == QEvent::KeyRelease)) {
        auto* target = qobject_cast<QWidget*>(watched);
        // Keys aimed at other widgets in this window are swallowed. A ShortcutOverride is accepted
        // so no shortcut fires, and a press is handled as if the alert had received it. Events for
        // the alert itself or for other windows pass on.
        if (target && target != this && !isAncestorOf(target) && target->window() == window()) {
            if (type == QEvent::ShortcutOverride) {
                event->accept(); // taken as a plain key, so no shortcut runs
            } else if (type == QEvent::KeyPress) {
                keyPressEvent(static_cast<QKeyEvent*>(event));
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool StudioAlert::event(QEvent* event) {
    // Accepting its own ShortcutOverride means keys typed at the alert are never taken by
    // shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void StudioAlert::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        // Copy places the full message text on the clipboard, including any trailing line breaks
        // hidden from view.
        QGuiApplication::clipboard()->setText(m_text);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
        emit dismissed();
        return;
    default:
        // The alert keeps the keyboard while it shows.
        event->accept();
    }
}

// Tab stays with the alert instead of reaching the controls behind it.
bool StudioAlert::focusNextPrevChild(bool) {
    // Returning true tells Qt the move was handled, so focus never leaves the alert.
    return true;
}

void StudioAlert::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The scrim covers the whole window area, and the card child paints over it.
    p.fillRect(rect(), Studio::color(Studio::Role::Scrim));
}
