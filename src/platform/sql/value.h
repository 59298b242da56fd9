#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace est03::sql {

// A failure of the database or of a statement; the message is the engine's.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The standby the statement ran on cancelled it, or ended its session, because it held back the replay of
// the primary's changes (SQLSTATE 40001, "... due to conflict with recovery"). The same reading may
// succeed when it starts again.
class RecoveryConflict : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A value that cannot be converted to the type asked for ("'abc' is not a valid floating point value").
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A variant as statements bind and return it. Date-times are day counts since 30/12/1899 with the time
// of day as fraction. A list (of numbers, texts or date-times) is only ever bound: a statement reads it
// as Oracle reads a bound collection, "x IN (SELECT COLUMN_VALUE FROM TABLE(:list))".
class Value {
public:
    enum class Type { Null, Integer, Double, Text, DateTime, Blob, List };

    Value() = default;
    static Value null() { return {}; }
    static Value integer(std::int64_t v);
    static Value number(double v);
    static Value text(std::string v);
    static Value dateTime(double dayCount);
    static Value blob(std::vector<unsigned char> bytes);
    // Members are numbers, texts, date-times or nulls; a nested list or a blob throws ConversionError.
    static Value list(std::vector<Value> items);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    // Conversions; a text that is not a number fails with ConversionError, null gives 0 / "".
    std::int64_t asInteger() const;
    double asDouble() const;
    double asDateTime() const;
    std::string asText() const;
    const std::vector<unsigned char>& asBlob() const;
    const std::vector<Value>& asList() const; // ConversionError for any other kind

    bool operator==(const Value&) const = default;

private:
    Type type_ = Type::Null;
    std::variant<std::monostate, std::int64_t, double, std::string, std::vector<unsigned char>,
                 std::vector<Value>>
        data_;
};

} // namespace est03::sql
