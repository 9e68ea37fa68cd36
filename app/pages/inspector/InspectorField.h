#pragma once

// A labelled value of the inspector: the label as a field caption (shown upper-case), the value
// below it in callout, primary while set and tertiary for "Not set"; the value can be selected
// and copied, and a long id in it breaks at the column's edge.

#include "pages/inspector/InspectorRules.h"

#include <QWidget>

class QLabel;
class WrappingLabel;

class InspectorField : public QWidget {
    Q_OBJECT
public:
    explicit InspectorField(QWidget* parent = nullptr);

    void setField(const pages::InspectorFieldText& field);
    QString label() const { return m_field.label; }
    QString value() const { return m_field.value; }
    bool isSet() const { return m_field.isSet; }
    WrappingLabel* valueLabel() const { return m_value; }

private:
    pages::InspectorFieldText m_field;
    QLabel* m_label;
    WrappingLabel* m_value;
};

namespace pages {
// The inspector's hairline between groups of rows.
QWidget* makeInspectorDivider(QWidget* parent);
} // namespace pages
