#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/value.h"

namespace est03::sql {

class Database;

// A named parameter of a statement and its bound value.
struct Param {
    std::string name; // as written in the text, without the colon
    Value value;
    bool bound = false;
};

// A statement object: SQL text held as lines, parameters derived from the text (":name" outside
// single quotes and double-quoted identifiers, also inside comments; "::" is one literal colon), typed
// binding, result rows, fields by name. Numeric columns come back as floating-point values, columns
// declared DATE as date-times.
class Query {
public:
    explicit Query(const std::string& databaseAlias = "Data_Base");
    explicit Query(Database& db);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // SQL text. Changing it closes the statement and derives the parameters again; parameters that keep
    // their name keep their values, and a bound parameter that leaves the text and comes back later
    // (an optional block switched off and on) comes back with its value.
    void setSql(const std::string& text);
    void setLines(const std::vector<std::string>& lines);
    void addLine(const std::string& line);
    void clearSql();
    std::string sql() const; // lines joined by \n
    const std::vector<std::string>& lines() const { return lines_; }

    // Parameters (names compared without regard to case).
    const std::vector<Param>& params() const { return params_; }
    bool hasParam(const std::string& name) const;
    Param& param(const std::string& name); // throws DatabaseError when the text has no such parameter
    void bindInteger(const std::string& name, std::int64_t v);
    void bindDouble(const std::string& name, double v);
    void bindText(const std::string& name, const std::string& v); // "" binds NULL, as Oracle
    void bindDateTime(const std::string& name, double dayCount);
    void bindNull(const std::string& name);
    void bind(const std::string& name, const Value& v); // a Value::list too (see value.h)

    // Runs the before-open hook (the builders), then the statement; rows are read on demand. Opening
    // an open statement closes it first, so the hook and the statement run again.
    std::function<void(Query&)> beforeOpen;
    void open();
    void close();
    bool active() const;
    void execSQL(); // statements without rows (DML, blocks)
    int rowsAffected() const;

    // Row navigation over an open result.
    bool eof() const;
    void next();
    void first(); // re-runs the statement when already past the first row
    int fieldCount() const;
    std::string fieldName(int index) const;
    bool hasField(const std::string& name) const;
    const Value& field(int index) const;
    const Value& fieldByName(const std::string& name) const; // case-insensitive; throws when absent

    // Called by Database when its handle goes away.
    void detachFromHandle();

private:
    friend class Database;
    void databaseGone(Database* db);
    Database& database();
    void run(Database& db, bool keepRows);
    void readRow();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::string> lines_;
    std::vector<Param> params_;
    void deriveParams();
};

// Extracts the parameter names of an SQL text by the convention above, in order of first appearance.
std::vector<std::string> parameterNames(const std::string& sql);
// The text sent to the engine: "::" turned into ":".
std::string engineText(const std::string& sql);

} // namespace est03::sql
