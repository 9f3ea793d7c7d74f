#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/photofinder/HeroEdits.h"

namespace mevo {
namespace {

// Writes run on the pool in any order: whatever order they run in, a code's table ends on
// the last choice made for it, and another code's write is never left out for it.
TEST(HeroWriteOrderTest, AnOvertakenWriteIsLeftOutAndOtherCodesAreNot) {
    struct Case {
        const char* what;
        std::vector<int> runOrder;  // indexes into the writes below
    };
    const Case cases[] = {
        {"in order", {0, 1, 2, 3}},
        {"the latest first", {2, 1, 0, 3}},
        {"the first last", {1, 2, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeroWriteOrder order;
        // AB12: set, moved, cleared; CD34: set once, between them.
        const struct {
            std::string key;
            std::string value;
        } made[] = {{"ab12", "1"}, {"ab12", "2"}, {"ab12", ""}, {"cd34", "9"}};
        std::vector<std::uint64_t> tickets;
        for (const auto& write : made) tickets.push_back(order.next(write.key));
        std::map<std::string, std::string> table{{"ab12", "old"}};
        for (const int index : c.runOrder) {
            order.write(made[index].key, tickets[index], [&] {
                if (made[index].value.empty()) {
                    table.erase(made[index].key);
                } else {
                    table[made[index].key] = made[index].value;
                }
            });
        }
        EXPECT_EQ(table, (std::map<std::string, std::string>{{"cd34", "9"}}));
    }
}

}  // namespace
}  // namespace mevo
