#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class StudioButton;
class StudioTextField;

// One executable setting as text, with "Choose…" for picking a program file.
// Every edit, typed or chosen, goes to `write` at once.
class ExecutableField : public QWidget {
    Q_OBJECT
public:
    using FileChooser = std::function<std::optional<QString>(QWidget* parent)>;

    ExecutableField(QString label, std::function<void(const QString&)> write,
                    QWidget* parent = nullptr);

    QString label() const { return m_label; }
    // Shows the setting's current value (the cursor stays when it is unchanged).
    void setText(const QString& text);
    QString text() const;
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

    StudioTextField* field() const { return m_field; }
    StudioButton* chooseButton() const { return m_button; }

private:
    QString m_label;
    std::function<void(const QString&)> m_write;
    FileChooser m_choose;
    StudioTextField* m_field;
    StudioButton* m_button;
};
