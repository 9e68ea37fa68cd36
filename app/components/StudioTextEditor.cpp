/*
 * Wraps a frameless, transparent QPlainTextEdit in a rounded field painted by this widget, with a
 * word-wrapped placeholder label laid over it. The editor's textChanged shows or hides the
 * placeholder and re-emits the whole text. An event filter on the editor turns its focus-in and
 * focus-out into an animated 0–1 focus amount, and paintEvent uses that amount to blend the border
 * from stroke to accent. resizeEvent positions the placeholder by hand, outside the layout.
 */
#include "components/StudioTextEditor.h"

#include "theme/StudioTheme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// This is the field's inner margin on every side. The placeholder insets are measured from the
// field's edge: 15 across and 10 down.
constexpr int margin = 10;
constexpr int placeholderInsetH = 15;
constexpr int placeholderInsetV = 10;
} // namespace

StudioTextEditor::StudioTextEditor(const QString& placeholder, const QFont& font, int minHeight,
                                   QWidget* parent)
    : QWidget(parent), m_editor(new QPlainTextEdit(this)), m_placeholder(new QLabel(this)),
      m_focus(this, 0.0) {
    // The height never drops below 20 px, so both 10 px margins always fit.
    setMinimumHeight(std::max(minHeight, 2 * margin));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* layout = new QVBoxLayout(this);
    // The editor's own inset of its text: it lines up with the placeholder's 15 px.
    const int inset = placeholderInsetH - margin;
    // inset = 15 − 10 = 5, so the text starts 15 px from the left and 10 px from the top, the same
    // point as the placeholder. This holds because the document margin is set to 0 below.
    layout->setContentsMargins(margin + inset, margin, margin + inset, margin);
    layout->addWidget(m_editor);
    // The field asks for its minimum height, not the scroll area's generous default; the
    // editor scrolls inside whatever height the field gets.
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_editor->setMinimumHeight(0);

    m_editor->setFont(font);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setBackgroundVisible(false);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // A zero document margin keeps the text from being pushed in further than the layout margins.
    m_editor->document()->setDocumentMargin(0);
    // Tab moves focus to the next widget instead of inserting a tab character.
    m_editor->setTabChangesFocus(true);
    Studio::setTextColor(m_editor, Studio::color(Studio::Role::Primary));
    // Focus lands on the inner editor, not on this wrapper, so the focus state is read from the
    // editor's own events.
    m_editor->installEventFilter(this);

    // The placeholder sits over the editor and lets clicks through to it.
    m_placeholder->setFont(font);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setText(placeholder);
    m_placeholder->setWordWrap(true);
    m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    Studio::setTextColor(m_placeholder, Studio::color(Studio::Role::Tertiary));

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // The placeholder is shown again whenever the document becomes empty, including after
        // setText with an empty string.
        m_placeholder->setVisible(m_editor->document()->isEmpty());
        emit textChanged(text());
    });
}

QString StudioTextEditor::text() const {
    return m_editor->toPlainText();
}

void StudioTextEditor::setText(const QString& text) {
    // Equal text returns early; otherwise setPlainText would reset the cursor and undo history and
    // emit textChanged for no change.
    if (text == this->text()) {
        return;
    }
    m_editor->setPlainText(text);
}

QSize StudioTextEditor::sizeHint() const {
    // The height asked for is always the minimum height; a layout may grant more.
    return {QWidget::sizeHint().width(), minimumHeight()};
}

QSize StudioTextEditor::minimumSizeHint() const {
    return {QWidget::minimumSizeHint().width(), minimumHeight()};
}

bool StudioTextEditor::isPlaceholderVisible() const {
    return !m_placeholder->isHidden();
}

void StudioTextEditor::setFocused(bool focused) {
    // A repeated focus event of the same kind changes nothing and emits no signal.
    if (focused == m_focused) {
        return;
    }
    m_focused = focused;
    m_focus.animateTo(focused ? 1 : 0, Studio::easeOut(Studio::Durations::focus));
    emit focusedChanged(focused);
}

bool StudioTextEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::FocusIn) {
            setFocused(true);
        } else if (event->type() == QEvent::FocusOut) {
            setFocused(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StudioTextEditor::resizeEvent(QResizeEvent* event) {
    // The placeholder is inset 15 px across and 10 px down from each edge. Its size is clamped at
    // 0, so a field narrower than 30 px gives it an empty width. Raising it keeps it above the
    // editor.
    m_placeholder->setGeometry(placeholderInsetH, placeholderInsetV,
                               std::max(0, width() - 2 * placeholderInsetH),
                               std::max(0, height() - 2 * placeholderInsetV));
    m_placeholder->raise();
    QWidget::resizeEvent(event);
}

void StudioTextEditor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    const qreal radius = Studio::Metrics::fieldRadius;
    p.setPen(Qt::NoPen);
    p.setBrush(Studio::color(Studio::Role::Raised));
    p.drawRoundedRect(r, radius, radius);
    // The border is mixed from Stroke toward the accent by the eased focus amount: Stroke at 0,
    // the accent value at 1, an even mix halfway.
    const QColor border = Studio::mix(Studio::color(Studio::Role::Stroke),
                                      Studio::color(Studio::Role::Accent, 0.55), m_focus.value());
    Studio::strokeInside(p, r, radius, border);
}
