#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace mevo::testing {

// Pins the process's TZ for one test and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (previous_.empty()) {
            ::unsetenv("TZ");
        } else {
            ::setenv("TZ", previous_.c_str(), 1);
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string previous_;
};

}  // namespace mevo::testing
