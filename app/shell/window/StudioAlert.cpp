#include "shell/window/StudioAlert.h"

#include "components/StudioButton.h"
#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"
#include "model/PlatformServices.h"
#include "shell/window/OverlayHover.h"
#include "theme/StudioTheme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A message up to this size is shown whole; a longer one keeps its first and its last lines.
constexpr qsizetype wholeLines = 160;
constexpr qsizetype wholeChars = 16000;
constexpr qsizetype headLines = 40;
constexpr qsizetype headChars = 4000;
constexpr qsizetype tailLines = 80;
constexpr qsizetype tailChars = 8000;
// Between the card and the window's edges.
constexpr int windowMargin = 24;
// The card of a message of several lines, where the window leaves room for it.
constexpr int wideCardWidth = 600;
// Inside the card, around its column (the shadow's room included).
constexpr QMargins cardMargins(6 + 22, 4 + 22, 6 + 22, 10 + 18);

// Where the first `lines` lines of `text` end, looking no further than `most` characters. A cut
// in a line is moved back to the line's start when that keeps at least half of the room.
qsizetype headEnd(QStringView text, qsizetype lines, qsizetype most) {
    const qsizetype end = std::min(text.size(), most);
    qsizetype breaks = 0;
    qsizetype lastBreak = -1;
    for (qsizetype i = 0; i < end; ++i) {
        if (text[i] == u'\n') {
            lastBreak = i;
            if (++breaks == lines) {
                return i;
            }
        }
    }
    if (end == text.size()) {
        return end;
    }
    if (lastBreak >= most / 2) {
        return lastBreak;
    }
    // Never between the two halves of a surrogate pair.
    return end > 0 && text[end - 1].isHighSurrogate() ? end - 1 : end;
}

// Where the last `lines` lines of `text` start, looking no further back than `most`
// characters and never before `floor`.
qsizetype tailStart(QStringView text, qsizetype lines, qsizetype most, qsizetype floor) {
    const qsizetype start = std::max(floor, text.size() - most);
    qsizetype breaks = 0;
    qsizetype firstBreak = -1;
    for (qsizetype i = text.size() - 1; i >= start; --i) {
        if (text[i] == u'\n') {
            firstBreak = i;
            if (++breaks == lines) {
                return i + 1;
            }
        }
    }
    if (start == floor) {
        return start;
    }
    if (firstBreak >= 0 && text.size() - (firstBreak + 1) >= most / 2) {
        return firstBreak + 1;
    }
    return start < text.size() && text[start].isLowSurrogate() ? start + 1 : start;
}

// The line that stands for what a long message leaves out.
QString leftOut(QStringView middle) {
    const qsizetype breaks = middle.count(u'\n');
    if (breaks == 0) {
        return StudioAlert::tr("\u2026 %L1 characters not shown; Copy takes the whole message "
                               "\u2026")
            .arg(middle.size());
    }
    // The line the head ends in and the one the tail starts with are partly shown.
    qsizetype lines = breaks + 1;
    lines -= middle.front() == u'\n' ? 1 : 0;
    lines -= middle.back() == u'\n' ? 1 : 0;
    lines = std::max<qsizetype>(lines, 1);
    return (lines == 1 ? StudioAlert::tr("\u2026 1 line not shown; Copy takes the whole message "
                                         "\u2026")
                       : StudioAlert::tr("\u2026 %L1 lines not shown; Copy takes the whole message "
                                         "\u2026")
                             .arg(lines));
}

class AlertCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(6, 4, -6, -10);
        // A soft shadow: a few widening, fading outlines under the card.
        for (int i = 1; i <= 6; ++i) {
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

StudioAlert::StudioAlert(reelyard::PlatformServices& platform, QWidget* parent)
    : QWidget(parent), m_platform(platform), m_card(new AlertCard(this)),
      m_title(Studio::makeLabel(title(), Studio::TextStyle::Headline, Studio::Role::Primary)),
      m_film(new WrappingLabel(WrappingLabel::BreakRule::AtSpacesAndSlashes)),
      m_scroll(new QScrollArea),
      m_message(new WrappingLabel(WrappingLabel::BreakRule::AtSpacesAndSlashes)),
      m_copy(Studio::secondaryButton(tr("Copy"))), m_ok(Studio::primaryButton(tr("OK"))) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    hide();

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(cardMargins);
    column->setSpacing(0);
    auto* mark = new StudioSymbol(QStringLiteral("exclamationmark.triangle.fill"),
                                  Studio::color(Studio::Role::Accent), 34, m_card);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);
    m_film->setFont(Studio::font(Studio::TextStyle::Headline));
    m_film->setColor(Studio::color(Studio::Role::Primary));
    m_film->setAlignment(Qt::AlignHCenter);
    m_film->hide();
    column->addWidget(m_film);
    column->addSpacing(6);
    m_message->setFont(Studio::font(Studio::TextStyle::Callout));
    m_message->setColor(Studio::color(Studio::Role::Secondary));
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setOffersCopy(true);
    m_message->setSelectable(true); // Ctrl+C with nothing selected still copies it all
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the alert keeps the keyboard and scrolls it
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_message);
    m_message->setAutoFillBackground(false); // setWidget() turns it on
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_scroll);
    column->addSpacing(20);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    for (StudioButton* button : {m_copy, m_ok}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    // A click on Copy leaves the keyboard with the alert, where Return and Space mean OK.
    m_copy->setFocusPolicy(Qt::NoFocus);
    column->addLayout(buttons);

    // A new message opens at its end, where a program puts its reason, until the user scrolls.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QAbstractSlider::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followEnd) {
            bar->setValue(maximum);
        }
    });
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_followEnd = false; });
    connect(m_copy, &QAbstractButton::clicked, this, &StudioAlert::copyMessage);
    connect(m_ok, &QAbstractButton::clicked, this, &StudioAlert::dismissed);
    if (parent) {
        parent->installEventFilter(this);
    }
}

QString StudioAlert::title() {
    return QStringLiteral("Couldn\u2019t complete that");
}

QString StudioAlert::messageText(const std::optional<QString>& error) {
    return error ? *error : tr("Unknown error");
}

QString StudioAlert::shownText(const QString& message) {
    qsizetype end = message.size();
    while (end > 0 && (message.at(end - 1) == u'\n' || message.at(end - 1) == u'\r')) {
        --end;
    }
    const QStringView text = QStringView(message).left(end);
    if (text.size() <= wholeChars && text.count(u'\n') < wholeLines) {
        return markedControls(text);
    }
    const qsizetype head = headEnd(text, headLines, headChars);
    const qsizetype tail = tailStart(text, tailLines, tailChars, head);
    return markedControls(text.left(head)) + QStringLiteral("\n\n") +
           leftOut(text.mid(head, tail - head)) + QStringLiteral("\n\n") +
           markedControls(text.mid(tail));
}

QString StudioAlert::markedControls(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n') {
            out += QChar(c);
        } else if (c == u'\t') {
            out += QStringLiteral("    "); // the label draws no tab stops
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue; // a CR LF line break
        } else if (c < 0x20) {
            out += QChar(char16_t(0x2400 + c)); // ␀ to ␟, ␛ for an escape
        } else if (c == 0x7f) {
            out += QChar(char16_t(0x2421)); // ␡
        } else if (c >= 0x80 && c <= 0x9f) {
            out += QChar::ReplacementCharacter; // C1 controls have no pictures
        } else {
            out += QChar(c);
        }
    }
    return out;
}

void StudioAlert::present(const std::optional<QString>& error, const QString& film) {
    if (!error) {
        if (!isHidden()) {
            qApp->removeEventFilter(this);
            hide();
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
    m_film->setText(film);
    m_film->setVisible(!film.isEmpty());
    const QString text = messageText(error);
    if (text != m_text || m_message->text().isNull()) {
        m_text = text;
        const QString shown = shownText(m_text);
        m_message->setText(shown);
        m_message->setCopyText(m_text);
        // A text of several lines (a program's output) reads from the left, in a wider card.
        m_wide = shown.contains(u'\n');
        m_message->setAlignment(m_wide ? Qt::AlignLeft : Qt::AlignHCenter);
        m_scroll->setVisible(!shown.isEmpty());
        m_followEnd = true;
    }
    followParent();
    if (isHidden()) {
        QWidget* focus = QApplication::focusWidget();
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

void StudioAlert::copyMessage() {
    m_platform.copyToClipboard(m_text);
}

void StudioAlert::followParent() {
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    const int cardWidth = m_wide ? std::max(Studio::Metrics::alertWidth,
                                            std::min(wideCardWidth, width() - 2 * windowMargin))
                                 : Studio::Metrics::alertWidth;
    // The title, the mark and the buttons always show; the message gets the height that is
    // left in the window and scrolls in it.
    m_scroll->setFixedHeight(0);
    m_card->layout()->invalidate();
    QLayout* column = m_card->layout();
    const int chrome = column->hasHeightForWidth() ? column->totalHeightForWidth(cardWidth)
                                                   : column->totalSizeHint().height();
    int area = 0;
    if (!m_scroll->isHidden()) {
        const int textHeight =
            m_message->heightForWidth(cardWidth - cardMargins.left() - cardMargins.right());
        const int lineHeight = QFontMetrics(m_message->font()).lineSpacing();
        const int room = std::max(2 * lineHeight, height() - 2 * windowMargin - chrome);
        area = std::min(textHeight, room);
    }
    m_scroll->setFixedHeight(area);
    const QSize size(cardWidth, chrome + area);
    m_card->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

bool StudioAlert::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        followParent();
    }
    const QEvent::Type type = event->type();
    if (!isHidden() && (type == QEvent::ShortcutOverride || type == QEvent::KeyPress ||
                        type == QEvent::KeyRelease)) {
        auto* target = qobject_cast<QWidget*>(watched);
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
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void StudioAlert::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copyMessage();
        return;
    }
    QScrollBar* bar = m_scroll->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return;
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
    return true;
}

void StudioAlert::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Studio::color(Studio::Role::Scrim));
}
