#pragma once

// One note of the project: a blocking or informational mark, the message, and its code.

#include <reelbase/ZuzaModels.h>

#include <QWidget>

class QLabel;
class StudioSymbol;

class IssueRow : public QWidget {
    Q_OBJECT
public:
    explicit IssueRow(QWidget* parent = nullptr);

    void setIssue(const reelbase::ZuzaIssue& issue);
    StudioSymbol* mark() const { return m_mark; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* codeLabel() const { return m_code; }

private:
    StudioSymbol* m_mark;
    QLabel* m_message;
    QLabel* m_code;
};
