#pragma once

// What the delivery page shows, decided from the snapshot and the studio's receipts. A receipt
// whose `ok` is false is never shown as success: it gets a failure line instead.

#include "theme/StudioTheme.h"

#include <reelbase/StoryreelImportReceipt.h>
#include <reelbase/ZuzaModels.h>

#include <QString>

#include <optional>

namespace pages {

struct ReceiptLine {
    QString symbol;
    QString text;
    Studio::Role role = Studio::Role::Pass;
    bool operator==(const ReceiptLine&) const = default;
};

// "The master is ready." or "Delivery locks when every check passes."
QString deliveryHeadline(const reelbase::ZuzaProof& proof);

// The last dry run: "Verified — N assets" ("1 asset"), or that Storyreel did not verify it.
std::optional<ReceiptLine>
verificationLine(const std::optional<reelbase::StoryreelImportReceipt>& receipt);
// The last push: "Imported as <project id>", or that Storyreel did not accept it.
std::optional<ReceiptLine>
importLine(const std::optional<reelbase::StoryreelImportReceipt>& receipt);

// Verify and push need an idle studio and a production plan.
bool handoffActionsEnabled(bool busy, bool hasProductionPlan);

} // namespace pages
