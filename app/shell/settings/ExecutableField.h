#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class StudioButton;
class StudioTextField;

// One executable setting as text, with "Choose…" for picking a program file.
// A finished edit (Return, the keyboard leaving the field, a chosen file) goes
// to `write` when it changed the text; every keystroke is announced by edited().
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
    // Shown while the field is blank: the program a blank setting stands for.
    void setDefaultName(const QString& name);
    // Hands a changed text to `write` now (also when the window closes mid-edit).
    void commit();
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

    StudioTextField* field() const { return m_field; }
    StudioButton* chooseButton() const { return m_button; }

signals:
    void edited(const QString& text);

private:
    QString m_label;
    std::function<void(const QString&)> m_write;
    FileChooser m_choose;
    QString m_committed; // the text `write` last had, or the setting last shown
    StudioTextField* m_field;
    StudioButton* m_button;
};
