#pragma once

#include "shell/settings/ToolStatusRow.h"

// The Pi setting's row: "Pi agent", resolved with the Pi locator, which also
// finds the newest per-user install for the bare name "pi".
class PiStatusRow : public ToolStatusRow {
    Q_OBJECT
public:
    explicit PiStatusRow(QWidget* parent = nullptr)
        : ToolStatusRow(tr("Pi agent"), &ToolStatusRow::piStatus, parent) {}
};
