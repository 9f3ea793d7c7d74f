/*
 * Sorts code groups under hour headings in two steps. groupHour() turns a group's first photo into
 * a label and a sort number; hourBlocks() then filters the groups and gathers them by that number.
 * The two vectors run parallel: hours[i] belongs to groups[i].
 */
#include "ui/photofinder/HourBlocks.h"

#include <QDateTime>
#include <chrono>
#include <map>

#include "platform/InternetDateTime.h"
#include "platform/LocaleFormat.h"

namespace mevo {

GroupHour groupHour(const ImageBrowseGroup& group, const LocaleDateFormatter& label) {
    if (group.images.empty() || !group.images.front().captureTime) return {kUnknownTimeLabel, 24};
    const auto taken = parseInternetDateTime(*group.images.front().captureTime);
    if (!taken) return {kUnknownTimeLabel, 24};
    // The order by the local clock's hour, whatever digits the locale writes.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(taken->time_since_epoch()).count();
    // QDateTime reads the milliseconds in local time, so a photo taken at 14:30 local gives 14.
    const int order = QDateTime::fromMSecsSinceEpoch(millis).time().hour();
    return {label.format(*taken), order};
}

std::vector<HourBlock> hourBlocks(const std::vector<ImageBrowseGroup>& groups, const std::vector<GroupHour>& hours,
                                  const QString& filter) {
    std::map<int, HourBlock> byHour;
    for (std::size_t index = 0; index < groups.size() && index < hours.size(); ++index) {
        if (!filter.isEmpty() && !QString::fromStdString(groups[index].code).contains(filter, Qt::CaseInsensitive)) continue;
        // The map's key order sorts the blocks: orders 9, 24, 9 give block 9 with groups 0 and 2,
        // then block 24 with group 1.
        auto& block = byHour[hours[index].order];
        if (block.groups.empty()) block.label = QString::fromStdString(hours[index].label);
        block.groups.push_back(index);
    }
    std::vector<HourBlock> blocks;
    blocks.reserve(byHour.size());
    for (auto& [order, block] : byHour) blocks.push_back(std::move(block));
    return blocks;
}

}  // namespace mevo
