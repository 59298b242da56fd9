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

// A value that cannot be converted to the type asked for ("'abc' is not a valid floating point value").
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A variant as statements bind and return it. Date-times are day counts since 30/12/1899 with the time
// of day as fraction.
class Value {
public:
    enum class Type { Null, Integer, Double, Text, DateTime, Blob };

    Value() = default;
    static Value null() { return {}; }
    static Value integer(std::int64_t v);
    static Value number(double v);
    static Value text(std::string v);
    static Value dateTime(double dayCount);
    static Value blob(std::vector<unsigned char> bytes);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    // Conversions; a text that is not a number fails with ConversionError, null gives 0 / "".
    std::int64_t asInteger() const;
    double asDouble() const;
    double asDateTime() const;
    std::string asText() const;
    const std::vector<unsigned char>& asBlob() const;

    bool operator==(const Value&) const = default;

private:
    Type type_ = Type::Null;
    std::variant<std::monostate, std::int64_t, double, std::string, std::vector<unsigned char>> data_;
};

} // namespace est03::sql
