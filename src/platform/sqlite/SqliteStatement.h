#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3_stmt;

namespace mevo::sqlite {

class Connection;

// One prepared statement, finalized when it goes out of scope. Its SQL text is always a
// constant (or constant fragments joined); every outside value goes in through a bind.
// Parameters and columns are numbered as SQLite numbers them: parameters from 1, columns
// from 0.
class Statement {
public:
    enum class Step { row, done, error };
    // The storage class of a column's value in the current row.
    enum class ColumnType { integer, real, text, blob, null };

    // Nothing when SQLite refuses the text; the connection's errorMessage() says why.
    static std::optional<Statement> prepare(Connection& connection, std::string_view sql);
    // A statement kept elsewhere (StatementCache), lent for one use: when this object goes,
    // it is reset, its bindings cleared and `*lent` set to false, instead of finalized.
    static Statement borrowed(sqlite3_stmt* statement, bool* lent);

    Statement(Statement&&) noexcept = default;
    Statement& operator=(Statement&&) noexcept = default;

    // Text is bound with its byte length and copied by SQLite, so it may hold any bytes.
    void bindText(int index, std::string_view text);
    void bindOptionalText(int index, const std::optional<std::string>& text);  // absent -> NULL
    void bindInt64(int index, std::int64_t value);
    void bindDouble(int index, double value);
    void bindNull(int index);

    Step step();

    bool isNull(int column) const;
    ColumnType columnType(int column) const;
    std::string text(int column) const;                          // NULL -> ""
    std::optional<std::string> optionalText(int column) const;   // NULL -> absent
    std::int64_t int64(int column) const;                        // NULL -> 0
    double real(int column) const;                               // NULL -> 0

    // SQLite's message for the last failure on this statement's connection.
    std::string errorMessage() const;

private:
    struct Finalize {
        bool* lent = nullptr;  // set: the statement is only handed back
        void operator()(sqlite3_stmt* statement) const;
    };
    explicit Statement(sqlite3_stmt* statement, bool* lent = nullptr) : statement_(statement, Finalize{lent}) {}
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;

    friend class StatementCache;
};

// The prepared statements of one connection, kept by their SQL text so a statement run over
// and over is parsed once. Its owner serialises every call, as for the connection; a text
// already lent out is prepared anew for the second user (and finalized after). Statements
// are finalized with the cache, which must go before its connection.
class StatementCache {
public:
    explicit StatementCache(Connection& connection) : connection_(connection) {}
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // Nothing when SQLite refuses the text; the connection's errorMessage() says why.
    std::optional<Statement> lend(std::string_view sql);

private:
    struct Kept {
        sqlite3_stmt* statement = nullptr;
        bool lent = false;
    };
    Connection& connection_;
    std::unordered_map<std::string, Kept> kept_;
};

}  // namespace mevo::sqlite
