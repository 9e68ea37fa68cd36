#pragma once

// A generation model beside its role: the role at the leading edge in caption, the model name
// at the trailing edge in a small monospaced face, cut in the middle when it does not fit; the
// tooltip is the name exactly as stored ("auto" stands in only on screen).

#include "pages/inspector/InspectorRules.h"

#include <QWidget>

class ElidedLabel;
class QLabel;

class ModelField : public QWidget {
    Q_OBJECT
public:
    explicit ModelField(QWidget* parent = nullptr);

    void setField(const pages::ModelFieldText& field);
    QString label() const { return m_field.label; }
    QString value() const { return m_field.value; }
    ElidedLabel* nameLabel() const { return m_name; }

private:
    pages::ModelFieldText m_field;
    QLabel* m_label;
    ElidedLabel* m_name;
};
