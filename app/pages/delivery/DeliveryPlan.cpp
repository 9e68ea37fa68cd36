/*
 * Turns the proof and the Storyreel receipts into the delivery page's headline and receipt lines,
 * and decides whether the handoff buttons are enabled.
 */
#include "pages/delivery/DeliveryPlan.h"

namespace pages {

QString deliveryHeadline(const reelbase::ZuzaProof& proof) {
    return proof.delivery ? QStringLiteral("The master is ready.")
                          : QStringLiteral("Delivery locks when every check passes.");
}

std::optional<ReceiptLine>
verificationLine(const std::optional<reelbase::StoryreelImportReceipt>& receipt) {
    // No receipt means no line, and the view then hides that row.
    if (!receipt) {
        return std::nullopt;
    }
    if (!receipt->ok) {
        return ReceiptLine{QStringLiteral("xmark.circle.fill"),
                           QStringLiteral("Storyreel did not verify the handoff"),
                           Studio::Role::Fail};
    }
    // A successful receipt without a count shows 0. A count of 1 gives "Verified — 1 asset" and 3
    // gives "Verified — 3 assets".
    const std::int64_t assets = receipt->importedAssets.value_or(0);
    return ReceiptLine{QStringLiteral("checkmark.shield.fill"),
                       QStringLiteral("Verified \u2014 ") + QString::number(assets) +
                           (assets == 1 ? QStringLiteral(" asset") : QStringLiteral(" assets")),
                       Studio::Role::Pass};
}

std::optional<ReceiptLine>
importLine(const std::optional<reelbase::StoryreelImportReceipt>& receipt) {
    if (!receipt) {
        return std::nullopt;
    }
    if (!receipt->ok) {
        return ReceiptLine{QStringLiteral("xmark.circle.fill"),
                           QStringLiteral("Storyreel did not accept the import"),
                           Studio::Role::Fail};
    }
    // Shows the project id from the receipt as it stands; a failed receipt never reaches this
    // line.
    return ReceiptLine{QStringLiteral("checkmark.seal.fill"),
                       QStringLiteral("Imported as ") + QString::fromStdString(receipt->projectId),
                       Studio::Role::Pass};
}

// Busy wins: with a plan but a busy studio, both actions stay off.
bool handoffActionsEnabled(bool busy, bool hasProductionPlan) {
    return !busy && hasProductionPlan;
}

} // namespace pages
