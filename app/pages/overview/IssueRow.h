#pragma once

// One note of the project: a blocking or informational mark, the message, and its code.

#include <reelbase/ZuzaModels.h>

#include <QWidget>

class StudioSymbol;
class WrappingLabel;

class IssueRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 10;    // between the mark and the texts
    static constexpr int textSpacing = 2; // between the message and the code

    explicit IssueRow(QWidget* parent = nullptr);
    // The row's labels, also used to measure a row without building it.
    static WrappingLabel* makeMessageLabel(QWidget* parent);
    static WrappingLabel* makeCodeLabel(QWidget* parent);
    // The mark's side: a line of the message.
    static int markSide();
    static QString codeText(const reelbase::ZuzaIssue& issue);

    void setIssue(const reelbase::ZuzaIssue& issue);
    StudioSymbol* mark() const { return m_mark; }
    WrappingLabel* messageLabel() const { return m_message; }
    WrappingLabel* codeLabel() const { return m_code; }

private:
    StudioSymbol* m_mark;
    WrappingLabel* m_message;
    WrappingLabel* m_code;
};
