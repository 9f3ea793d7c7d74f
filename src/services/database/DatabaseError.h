#pragma once

#include <stdexcept>
#include <string>

namespace mevo {

// The one error of the database, raised only while it is being opened. what() is the
// user-facing description: "Database init failed: " and the message.
class DatabaseError : public std::runtime_error {
public:
    enum class Kind { initFailed };

    static DatabaseError initFailed(const std::string& message) { return DatabaseError(Kind::initFailed, message); }

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }

private:
    DatabaseError(Kind kind, const std::string& message)
        : std::runtime_error("Database init failed: " + message), kind_(kind), message_(message) {}
    Kind kind_;
    std::string message_;
};

}  // namespace mevo
