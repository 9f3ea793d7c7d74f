/*
 * Checks the one-line description of a process. It begins with the running state and adds the pid
 * and launch time when they are known, joined by a middle dot. The launch time appears in local
 * time, so the test sets its own time zone.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "models/DiagnosticsReport.h"
#include "support/ScopedTimeZone.h"

namespace mevo::diagnostics {
namespace diagnostics_report_test {

using namespace std::chrono;

TEST(ApplicationDetailTextTest, NamesWhatIsKnownOfTheProcess) {
    // Must be in place before any text is made, or the expected hour would depend on the machine
    // running the test.
    testing::ScopedTimeZone zone("Europe/Berlin");
    // 2026-01-02 02:04:05 UTC is 03:04:05 in Berlin.
    const Clock::TimePoint launched = sys_days{year{2026} / 1 / 2} + hours{2} + minutes{4} + seconds{5};
    struct Case {
        bool running;
        std::optional<std::int32_t> pid;
        std::optional<Clock::TimePoint> launch;
        std::string expected;
    };
    // A stopped process reads "Not running" even though a pid and launch time are supplied. For a
    // running one, either detail may be missing without leaving a stray dot.
    const Case cases[] = {
        {false, 123, launched, "Not running"},
        {true, std::nullopt, std::nullopt, "Running"},
        {true, 123, std::nullopt, "Running \u00b7 pid 123"},
        {true, std::nullopt, launched, "Running \u00b7 since 2026-01-02 03:04:05"},
        {true, 123, launched, "Running \u00b7 pid 123 \u00b7 since 2026-01-02 03:04:05"},
    };
    for (const auto& c : cases) {
        const ProcessStatus process{"ZEMA-Rendex", std::string(kRendexBundleId), c.running, c.pid, c.launch};
        EXPECT_EQ(applicationDetailText(process), c.expected);
    }
}

}  // namespace diagnostics_report_test
}  // namespace mevo::diagnostics
