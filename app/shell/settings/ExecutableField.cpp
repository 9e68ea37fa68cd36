/*
 * Builds one executable setting: a text field and a Choose… button side by side, both feeding the
 * `write` callback given at construction. Typing sends each edited text straight to it. The button
 * runs the file chooser, puts the picked path into the field and writes it. The chooser is a Qt
 * dialog for existing files unless setFileChooser replaces it. setText only shows a value and
 * never calls `write`.
 */
#include "shell/settings/ExecutableField.h"

#include "components/StudioButton.h"
#include "components/StudioTextField.h"

#include <QFileDialog>
#include <QHBoxLayout>

ExecutableField::ExecutableField(QString label, std::function<void(const QString&)> write,
                                 QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_write(std::move(write)),
      m_field(new StudioTextField(m_label, this)),
      m_button(Studio::secondaryButton(tr("Choose…"), {}, this)) {
    // A cancelled dialog, or one that returns no file, gives nullopt, so the click then changes
    // neither the field nor the setting.
    m_choose = [](QWidget* owner) -> std::optional<QString> {
        QFileDialog dialog(owner);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().first();
    };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_button);
    // textEdited fires only for user edits, not for setText, so a refresh that shows the model's
    // value never writes it back.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_write) {
            m_write(text);
        }
    });
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (!m_choose) {
            return;
        }
        if (const auto path = m_choose(this)) {
            // QLineEdit::setText does not emit textEdited, so the write below is the only one for
            // a chosen file.
            m_field->setText(*path);
            if (m_write) {
                m_write(*path);
            }
        }
    });
}

void ExecutableField::setText(const QString& text) {
    // Skipping an equal text keeps the cursor and selection where the user left them, since
    // QLineEdit::setText moves the cursor to the end.
    if (m_field->text() != text) {
        m_field->setText(text);
    }
}

QString ExecutableField::text() const {
    return m_field->text();
}
