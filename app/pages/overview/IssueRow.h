#pragma once

// One note of the project: a blocking or informational mark, the message, and its code.

#include <reelbase/ZuzaModels.h>

#include <QWidget>

class QLabel;
class StudioSymbol;

class IssueRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 10;    // between the mark and the texts
    static constexpr int textSpacing = 2; // between the message and the code

    explicit IssueRow(QWidget* parent = nullptr);
    // The row's labels, also used to measure a row without building it.
    static QLabel* makeMessageLabel(QWidget* parent);
    static QLabel* makeCodeLabel(QWidget* parent);
    // The mark's side: a line of the message.
    static int markSide();
    static QString codeText(const reelbase::ZuzaIssue& issue);

    void setIssue(const reelbase::ZuzaIssue& issue);
    StudioSymbol* mark() const { return m_mark; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* codeLabel() const { return m_code; }

private:
    StudioSymbol* m_mark;
    QLabel* m_message;
    QLabel* m_code;
};
