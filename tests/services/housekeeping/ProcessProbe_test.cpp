#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "services/housekeeping/ProcessProbe.h"
#include "support/TempHome.h"

extern char** environ;

namespace mevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::int64_t kBootTime = 1700000000;

// A /proc tree written by the test.
class FakeProc {
public:
    FakeProc() { std::ofstream(root() / "stat") << "cpu  1 2 3 4\nintr 0\nbtime " << kBootTime << "\nprocesses 9\n"; }

    const fs::path& root() const { return home_.path(); }

    void add(int pid, const std::string& comm, char state, std::uint64_t startTicks, const std::string& cmdline = "") {
        const auto folder = root() / std::to_string(pid);
        fs::create_directories(folder);
        std::string stat = std::to_string(pid) + " (" + comm + ") " + state;
        for (int field = 4; field <= 52; ++field) stat += " " + std::to_string(field == 22 ? startTicks : 0);
        std::ofstream(folder / "stat") << stat << "\n";
        std::ofstream(folder / "comm") << comm << "\n";
        std::ofstream(folder / "cmdline", std::ios::binary) << cmdline;
    }

private:
    testing::TempHome home_;
};

Clock::TimePoint launchedAfterBoot(std::uint64_t ticks) {
    const auto perSecond = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    return Clock::TimePoint(std::chrono::seconds(kBootTime)) + std::chrono::milliseconds(ticks * 1000 / perSecond);
}

TEST(ProcessProbeTest, FindsEachApplicationByNameOrProgramLowestPidFirst) {
    FakeProc proc;
    proc.add(50, "ZEMA-Rendex", 'Z', 100);                      // a zombie does not count
    // A name holding ") " must not hide that this one is a zombie too.
    proc.add(60, "evil) S (ZEMA-Rendex", 'Z', 100, std::string("/usr/bin/ZEMA-Rendex\0", 21));
    proc.add(120, "bash", 'S', 700, std::string("/opt/zema/Zema-Spoolwick\0--queue\0", 33));
    proc.add(300, "ZEMA-Rendex", 'S', 450);
    proc.add(400, "ZEMA-Rendex", 'R', 900);
    proc.add(500, "ZEMA-Rendex-x", 'S', 10);
    fs::create_directories(proc.root() / "self");
    fs::create_directories(proc.root() / "net");

    const auto statuses = probeProcesses(proc.root());

    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].displayName, "ZEMA-Rendex");
    EXPECT_EQ(statuses[0].bundleId, "com.corvanta.ZEMA-Rendex64");
    EXPECT_TRUE(statuses[0].isRunning);
    EXPECT_EQ(statuses[0].pid, 300);
    EXPECT_EQ(statuses[0].launchDate, launchedAfterBoot(450));
    EXPECT_EQ(statuses[1].displayName, "Zema-Spoolwick");
    EXPECT_EQ(statuses[1].bundleId, "com.corvanta.ZemaSpoolwick64");
    EXPECT_TRUE(statuses[1].isRunning);
    EXPECT_EQ(statuses[1].pid, 120);
    EXPECT_EQ(statuses[1].launchDate, launchedAfterBoot(700));
}

TEST(ProcessProbeTest, NothingRunningOrNoProcTreeMeansNotRunning) {
    FakeProc proc;
    proc.add(10, "systemd", 'S', 1);
    testing::TempHome empty;
    for (const auto& root : {proc.root(), empty.path() / "no-proc"}) {
        const auto statuses = probeProcesses(root);
        ASSERT_EQ(statuses.size(), 2u);
        for (const auto& status : statuses) {
            EXPECT_FALSE(status.isRunning) << status.displayName;
            EXPECT_FALSE(status.pid);
            EXPECT_FALSE(status.launchDate);
        }
    }
}

// A copy of sleep(1) running under the job-processing application's name.
class RenamedChild {
public:
    explicit RenamedChild(const fs::path& program) {
        std::string path = program.string();
        std::string seconds = "60";
        char* argv[] = {path.data(), seconds.data(), nullptr};
        if (::posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~RenamedChild() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    RenamedChild(const RenamedChild&) = delete;
    RenamedChild& operator=(const RenamedChild&) = delete;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

TEST(ProcessProbeTest, ARealProcessUnderTheApplicationsNameIsFound) {
    testing::TempHome home;
    const auto program = home.path() / "ZEMA-Rendex";
    fs::copy_file(fs::exists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep", program);
    fs::permissions(program, fs::perms::owner_all);

    const auto before = std::chrono::system_clock::now();
    RenamedChild first(program);
    ASSERT_GT(first.pid(), 0);
    const auto statuses = probeProcesses();
    ASSERT_TRUE(statuses[0].isRunning);
    EXPECT_EQ(statuses[0].pid, first.pid());
    ASSERT_TRUE(statuses[0].launchDate);
    // The boot time is given in whole seconds.
    EXPECT_GE(*statuses[0].launchDate, before - 2s);
    EXPECT_LE(*statuses[0].launchDate, std::chrono::system_clock::now() + 2s);

    RenamedChild second(program);
    ASSERT_GT(second.pid(), 0);
    EXPECT_EQ(probeProcesses()[0].pid, std::min(first.pid(), second.pid()));
}

}  // namespace
}  // namespace mevo
