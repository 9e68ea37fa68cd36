/*
 * Keeps one process-wide table, guarded by a mutex, that numbers each distinct cluster the first
 * time it is seen and maps the numbers back to text. standIn adds kNarrow or kWide to the id
 * according to width, and cluster subtracts whichever base applies. Clusters are stored in a
 * deque, so a view returned by cluster stays valid as later clusters are added.
 */
#include "ClusterTable.h"

namespace shellglass {

ClusterTable::ClusterTable() {
    // Id 0 is what every cluster gets once the table is full.
    clusters_.emplace_back(1, U'\ufffd');
}

ClusterTable& ClusterTable::instance() {
    static ClusterTable table;
    return table;
}

char32_t ClusterTable::standIn(std::u32string_view cluster, int width) {
    ClusterTable& table = instance();
    char32_t id = 0;
    {
        const std::lock_guard lock(table.mutex_);
        std::u32string key(cluster);
        const auto found = table.ids_.find(key);
        if (found != table.ids_.end()) {
            id = found->second;
        } else if (table.clusters_.size() < kCapacity) {
            id = static_cast<char32_t>(table.clusters_.size());
            table.clusters_.push_back(key);
            table.ids_.emplace(std::move(key), id);
        }
    }
    return (width == 2 ? kWide : kNarrow) + id;
}

std::u32string_view ClusterTable::cluster(char32_t standIn) {
    if (!isStandIn(standIn))
        return {};
    // kNarrow is the higher base, so testing it first picks the right one; for example, 0x30005
    // gives id 5.
    const char32_t id = standIn - (standIn >= kNarrow ? kNarrow : kWide);
    ClusterTable& table = instance();
    const std::lock_guard lock(table.mutex_);
    if (id >= table.clusters_.size())
        return {};
    return table.clusters_[id];
}

void ClusterTable::appendText(QString& out, char32_t ch, char32_t mark) {
    // The view is used after the lock is released; this works because deque elements never move.
    const std::u32string_view cluster = ClusterTable::cluster(ch);
    if (!cluster.empty())
        out += QString::fromUcs4(cluster.data(), static_cast<qsizetype>(cluster.size()));
    else
        out += QString::fromUcs4(&ch, 1);
    if (mark)
        out += QString::fromUcs4(&mark, 1);
}

} // namespace shellglass
