#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <memory>

// Plain text on as many lines as its width needs, up to an optional line limit. Text that needs
// more lines than the limit is cut at the end of the last line with an ellipsis, and then only
// the tooltip shows the whole text, exactly as stored. Project text is never read as rich text.
class WrappingLabel : public QWidget {
    Q_OBJECT
public:
    enum class BreakRule {
        // At word boundaries, and inside a word that is wider than a line.
        Anywhere,
        // Only at spaces and after slashes, so a path or a name such as "film-project.json"
        // never splits at a hyphen; a run wider than a line is still cut where the line ends.
        AtSpacesAndSlashes,
    };
    static constexpr int unlimited = 0;

    explicit WrappingLabel(QWidget* parent = nullptr);
    explicit WrappingLabel(BreakRule rule, int maximumLines = unlimited, QWidget* parent = nullptr);
    ~WrappingLabel() override;
    // An unlimited label that breaks anywhere, in `font` and `color`.
    static WrappingLabel* styled(const QFont& font, const QColor& color, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment); // horizontal only
    void setBreakRule(BreakRule rule);
    BreakRule breakRule() const { return m_rule; }
    void setMaximumLines(int lines); // `unlimited` or at least one
    int maximumLines() const { return m_maximumLines; }
    // Extra space between two lines, on top of the font's own line spacing.
    void setLineSpacing(qreal extra);
    qreal lineSpacing() const { return m_lineSpacing; }
    // Whether the context menu offers to copy the whole text (the selection, when there is one).
    void setOffersCopy(bool offers) { m_offersCopy = offers; }
    // What that copy takes in place of the shown text, until the next setText.
    void setCopyText(const QString& text) { m_copyText = text; }
    // Whether the user can select the drawn text with the mouse and copy the selection (Ctrl+C,
    // the context menu). A selectable label takes the focus by click only, never by Tab.
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    bool hasSelectedText() const;
    QString selectedText() const;
    void selectAll();
    void clearSelection();

    // The lines as drawn at `width` (the current width for lines()): the last one elided when
    // the text is cut, trailing spaces of a broken line dropped.
    QStringList linesForWidth(int width) const;
    QStringList lines() const { return linesForWidth(width()); }
    // Whether the text is cut at the current width.
    bool isClamped() const;

    // The same for any text and font, for cards that paint their own text.
    static QStringList layoutLines(const QString& text, const QFont& font, qreal width,
                                   BreakRule rule, int maximumLines = unlimited);
    // Whether those lines cut the text.
    static bool cutsText(const QString& text, const QFont& font, qreal width, BreakRule rule,
                         int maximumLines);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The height `text` would take at `width` in this label's font, rule, limit and spacing,
    // without setting it: what lists measure rows they have not built with.
    int heightOf(const QString& text, int width) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Shown;
    Shown shown() const;
    // The lines at a width, kept for the last few widths asked (a layout asks at two or
    // three, and paints at one); a change of text, font, rule or limit drops them.
    struct Cache;
    int heightOfLines(qsizetype count) const;
    qreal lineLeft(qreal lineWidth) const;
    qsizetype positionAt(const QPointF& point) const;
    void select(qsizetype anchor, qsizetype cursor);
    void textLayoutChanged();
    void updateToolTip();

    QString m_text;
    QString m_copyText; // null: the shown text
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    BreakRule m_rule = BreakRule::Anywhere;
    int m_maximumLines = unlimited;
    qreal m_lineSpacing = 0;
    bool m_offersCopy = false;
    bool m_selectable = false;
    bool m_dragging = false;
    // The selection, as positions in the drawn text (see Shown).
    qsizetype m_anchor = 0;
    qsizetype m_cursor = 0;
    std::unique_ptr<Cache> m_cache;
};
