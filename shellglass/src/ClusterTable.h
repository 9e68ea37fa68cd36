#pragma once

#include <QString>

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace shellglass {

// libvterm measures text by its own older tables, so a cluster it would get wrong reaches it
// as one stand-in code point of the right width, and the cell keeps that stand-in: the
// cluster's text is looked up here. Stand-ins are private code points libvterm gives one
// column (U+100000 on) or two (U+30000 on, past the ideographs Unicode 15 assigns); the same
// cluster always gets the same one, in every screen of the process. Code points a program
// prints from those ranges themselves go through the table too.
class ClusterTable {
public:
    static constexpr char32_t kNarrow = 0x100000;
    static constexpr char32_t kWide = 0x30000;
    static constexpr char32_t kCapacity = 0xfffe; // clusters; then all share U+FFFD

    static bool isStandIn(char32_t c) {
        return (c >= kNarrow && c < kNarrow + kCapacity) || (c >= kWide && c < kWide + kCapacity);
    }

    // The stand-in of `width` (1 or 2) for a cluster.
    static char32_t standIn(std::u32string_view cluster, int width);
    // The cluster a stand-in holds; empty for any other code point.
    static std::u32string_view cluster(char32_t standIn);

    // A cell's text: its character (or the cluster it stands in for) and its mark.
    static void appendText(QString& out, char32_t ch, char32_t mark);

private:
    ClusterTable();
    static ClusterTable& instance();

    std::mutex mutex_;
    std::unordered_map<std::u32string, char32_t> ids_;
    std::deque<std::u32string> clusters_; // by id; never moved once stored
};

} // namespace shellglass
