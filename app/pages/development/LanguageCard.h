#pragma once

// One titled text of the treatment (visual language, sound language, theme): the title with
// its symbol in the accent colour over the text, stretching over its share of the row.

#include <QString>
#include <QWidget>

class ElidedLabel;
class WrappingLabel;

class LanguageCard : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString text;
        QString symbol;
        bool operator==(const Content&) const = default;
    };

    explicit LanguageCard(QWidget* parent = nullptr);

    void setContent(const Content& content);
    ElidedLabel* titleLabel() const { return m_title; }
    WrappingLabel* textLabel() const { return m_text; }

private:
    ElidedLabel* m_title;
    WrappingLabel* m_text;
};
