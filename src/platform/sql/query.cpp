/*
 * Query keeps SQL text as lines, derives named parameters from it, binds typed values, runs the
 * text through a Database's statement cache and walks the result rows. Editing the text closes the
 * query and calls deriveParams. open and execSQL close first and then call run, which sends each
 * translated statement to the engine. Only the last statement of an open keeps its rows; its
 * driver statement stays in Impl until close hands it back to the cache. A Database notifies
 * registered queries through databaseGone and detachFromHandle when it goes away.
 */
#include "platform/sql/query.h"

#include <cmath>
#include <utility>

#include "detail/driver.h"
#include "platform/base/ascii_text.h"
#include "platform/sql/database.h"

namespace est03::sql {

struct Query::Impl {
    std::string alias;
    Database* fixed = nullptr; // a statement object made for one connection object
    // Set once the fixed connection is destroyed, so database() throws instead of falling back to
    // a lookup by alias.
    bool fixedGone = false;
    Database* db = nullptr; // the connection the open result runs on
    std::string lastSql;
    std::unique_ptr<driver::Statement> last; // the statement whose rows are read
    bool active = false;
    bool eof = true;
    // -1 while there is no current row, 0 on the first row, counting up with each next().
    std::int64_t rowIndex = -1;
    std::vector<std::string> names;
    std::vector<Value> row;
    // Sum of the change counts of every statement of the last run.
    int rowsAffected = 0;
    std::vector<Param> vanished; // bound parameters that are not in the current text
};

namespace {

// Releases a statement back to the cache on every path out of a run, errors included.
class CheckedOut {
public:
    CheckedOut(Database& db, std::string sql, std::unique_ptr<driver::Statement> statement,
               void (*checkIn)(Database&, const std::string&, std::unique_ptr<driver::Statement>))
        : db_(db), sql_(std::move(sql)), statement_(std::move(statement)), checkIn_(checkIn) {}
    // The statement is returned only while this object still owns it; release() hands it to an
    // open result instead.
    ~CheckedOut() {
        if (statement_)
            checkIn_(db_, sql_, std::move(statement_));
    }
    CheckedOut(const CheckedOut&) = delete;
    CheckedOut& operator=(const CheckedOut&) = delete;
    driver::Statement& get() const { return *statement_; }
    std::unique_ptr<driver::Statement> release() { return std::move(statement_); }

private:
    Database& db_;
    std::string sql_;
    std::unique_ptr<driver::Statement> statement_;
    void (*checkIn_)(Database&, const std::string&, std::unique_ptr<driver::Statement>);
};

// NaN and the infinities are rejected before any value of the parameter is replaced.
void checkFinite(const std::string& name, double v) {
    if (!std::isfinite(v))
        throw DatabaseError("Parameter '" + name + "': the value is not a finite number");
}

} // namespace

// The connection is looked up by alias on every database() call, so it may differ from one run to
// the next.
Query::Query(const std::string& databaseAlias) : impl_(std::make_unique<Impl>()) {
    impl_->alias = databaseAlias;
}

// The registration lasts the whole lifetime, so databaseGone reaches this query even while it is
// closed.
Query::Query(Database& db) : impl_(std::make_unique<Impl>()) {
    impl_->alias = db.alias();
    impl_->fixed = &db;
    db.registerQuery(this);
}

// Closing first returns an open statement to the cache while the connection is still registered.
Query::~Query() {
    close();
    if (impl_->fixed)
        impl_->fixed->unregisterQuery(this);
}

// ---- text and parameters ----

void Query::setSql(const std::string& text) {
    setLines(base::splitLines(text));
}

void Query::setLines(const std::vector<std::string>& lines) {
    // Closing before the text changes returns the statement of the old text under the text it was
    // checked out with.
    close();
    lines_ = lines;
    deriveParams();
}

void Query::addLine(const std::string& line) {
    close();
    lines_.push_back(line);
    deriveParams();
}

// Going through setLines moves every bound value into the vanished list, so it can come back with
// the text.
void Query::clearSql() {
    setLines({});
}

// For the lines {"a", "b"} this gives "a\nb"; with no lines it gives an empty string.
std::string Query::sql() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i)
            text += '\n';
        text += lines_[i];
    }
    return text;
}

void Query::deriveParams() {
    // A builder switches all its blocks off and then some on again: a parameter that went away with a
    // block gets its value back when the block returns, so values bound before the builder ran survive.
    auto& vanished = impl_->vanished;
    auto take = [](std::vector<Param>& from, const std::string& name, Param& into) {
        for (auto it = from.begin(); it != from.end(); ++it) {
            if (base::equalsIgnoreCase(it->name, name)) {
                into.value = std::move(it->value);
                into.bound = it->bound;
                from.erase(it);
                return true;
            }
        }
        return false;
    };
    std::vector<Param> derived;
    // Each name of the new text takes its value from the current parameters first, then from the
    // vanished ones. For example, if :id was bound to 5 and the text loses :id, id=5 moves to
    // vanished; a later text with :id gets 5 back.
    for (auto& name : parameterNames(sql())) {
        Param p;
        if (!take(params_, name, p))
            take(vanished, name, p);
        // The name is spelled as in the new text, even when the value came from a spelling in
        // another case.
        p.name = std::move(name);
        derived.push_back(std::move(p));
    }
    // Parameters left in params_ are the ones missing from the new text; only bound ones are kept,
    // and each replaces an older vanished entry of the same name.
    for (auto& gone : params_) {
        if (!gone.bound)
            continue;
        Param ignored;
        take(vanished, gone.name, ignored);
        vanished.push_back(std::move(gone));
    }
    params_ = std::move(derived);
}

bool Query::hasParam(const std::string& name) const {
    for (const auto& p : params_)
        if (base::equalsIgnoreCase(p.name, name))
            return true;
    return false;
}

// The first parameter whose name matches without regard to case wins.
Param& Query::param(const std::string& name) {
    for (auto& p : params_)
        if (base::equalsIgnoreCase(p.name, name))
            return p;
    throw DatabaseError("Parameter '" + name + "' not found");
}

void Query::bindInteger(const std::string& name, std::int64_t v) {
    bind(name, Value::integer(v));
}

void Query::bindDouble(const std::string& name, double v) {
    bind(name, Value::number(v));
}

void Query::bindText(const std::string& name, const std::string& v) {
    bind(name, Value::text(v));
}

void Query::bindDateTime(const std::string& name, double dayCount) {
    bind(name, Value::dateTime(dayCount));
}

void Query::bindNull(const std::string& name) {
    bind(name, Value::null());
}

// The parameter is looked up first, so an unknown name throws before anything changes. Each item
// of a list gets the same check as a single value. bindText("x", "") stores NULL but marks x as
// bound, so that NULL also survives text changes.
void Query::bind(const std::string& name, const Value& v) {
    Param& p = param(name);
    // The database this layer speaks for has no empty text: '' is NULL, in a list as well.
    auto checked = [&name](const Value& item) {
        if (item.type() == Value::Type::Double || item.type() == Value::Type::DateTime)
            checkFinite(name, item.asDouble());
        return item.type() == Value::Type::Text && item.asText().empty() ? Value::null() : item;
    };
    if (v.type() == Value::Type::List) {
        std::vector<Value> items;
        items.reserve(v.asList().size());
        for (const Value& item : v.asList())
            items.push_back(checked(item));
        p.value = Value::list(std::move(items));
    } else {
        p.value = checked(v);
    }
    p.bound = true;
}

// ---- running ----

Database& Query::database() {
    if (impl_->fixedGone)
        throw DatabaseError("The database '" + impl_->alias + "' of this statement was destroyed");
    if (impl_->fixed)
        return *impl_->fixed;
    Database* db = Database::find(impl_->alias);
    if (!db)
        throw DatabaseError("Database '" + impl_->alias + "' not found");
    return *db;
}

void Query::open() {
    close();
    // The hook runs after close and before the text is read, so it can still rewrite the text and
    // parameters.
    if (beforeOpen)
        beforeOpen(*this);
    run(database(), true);
}

void Query::execSQL() {
    close();
    run(database(), false);
}

// The engine text turns "::" into ":" before the connection splits it into statements. An empty
// result throws for open and only zeroes the count for execSQL.
void Query::run(Database& db, bool keepRows) {
    const auto statements = db.translated(engineText(sql()));
    if (statements->empty()) {
        if (keepRows)
            throw DatabaseError("The SQL text holds no statement");
        impl_->rowsAffected = 0;
        return;
    }
    auto checkIn = [](Database& d, const std::string& s, std::unique_ptr<driver::Statement> st) {
        d.checkIn(s, std::move(st));
    };
    std::int64_t changes = 0;
    for (std::size_t i = 0; i < statements->size(); ++i) {
        const std::string& text = (*statements)[i];
        CheckedOut statement(db, text, db.checkOut(text), checkIn);
        driver::Statement& st = statement.get();
        std::vector<Value> values;
        // Values follow the order in which the driver reports its parameters. A name missing from
        // params_ throws, and CheckedOut still returns the statement.
        for (const std::string& name : st.parameterNames()) {
            const Param* found = nullptr;
            for (const auto& p : params_)
                if (base::equalsIgnoreCase(p.name, name)) {
                    found = &p;
                    break;
                }
            if (!found)
                throw DatabaseError("Parameter '" + name + "' not found");
            values.push_back(found->value); // an unbound parameter is NULL
        }
        // With open and three statements, the first two run without rows and only the third keeps
        // its result.
        const bool rows = keepRows && i + 1 == statements->size();
        const bool hasRow = st.execute(values, rows);
        changes += st.changes();
        if (!rows)
            continue;

        // The result state is only set after execute returned, so a throwing statement leaves the
        // query closed.
        impl_->db = &db;
        impl_->lastSql = text;
        impl_->names = st.columnNames();
        impl_->row.assign(impl_->names.size(), Value());
        // Releasing stops the CheckedOut destructor from returning a statement whose rows are
        // still being read.
        impl_->last = statement.release();
        impl_->active = true;
        db.registerQuery(this);
        impl_->eof = !hasRow;
        impl_->rowIndex = impl_->eof ? -1 : 0;
        if (!impl_->eof)
            readRow();
    }
    // A run that throws leaves the previous count in place.
    impl_->rowsAffected = static_cast<int>(changes);
}

// The row vector is filled in place; the names are fetched again when their count differs from the
// row's.
void Query::readRow() {
    impl_->last->readRow(impl_->row);
    // The names may only be known once the first rows arrived.
    if (impl_->names.size() != impl_->row.size())
        impl_->names = impl_->last->columnNames();
}

// Calling close on a closed query only resets the fields again. A fixed connection is not
// unregistered here, since that registration belongs to the constructor.
void Query::close() {
    Impl& m = *impl_;
    if (m.last)
        m.db->checkIn(m.lastSql, std::move(m.last));
    if (m.db && m.db != m.fixed)
        m.db->unregisterQuery(this);
    m.db = nullptr;
    m.active = false;
    m.eof = true;
    m.rowIndex = -1;
    m.names.clear();
    m.row.clear();
}

void Query::detachFromHandle() {
    Impl& m = *impl_;
    // The handle is going away: the statement cannot go back to a cache that is being emptied.
    m.last.reset();
    close();
}

// A result open on the dying connection is dropped. If it was the fixed connection, later runs
// throw.
void Query::databaseGone(Database* db) {
    if (impl_->db == db)
        detachFromHandle();
    if (impl_->fixed == db) {
        impl_->fixed = nullptr;
        impl_->fixedGone = true;
    }
}

bool Query::active() const {
    return impl_->active;
}

int Query::rowsAffected() const {
    return impl_->rowsAffected;
}

// ---- rows ----

bool Query::eof() const {
    // A closed query always reports the end.
    return !impl_->active || impl_->eof;
}

void Query::next() {
    Impl& m = *impl_;
    if (!m.active)
        throw DatabaseError("Cannot move in a closed statement");
    // At the end next() does nothing, so calling it again is harmless.
    if (m.eof)
        return;
    if (m.last->next()) {
        ++m.rowIndex;
        readRow();
    } else {
        m.eof = true; // the fields keep the last row, as a data set at its end does
    }
}

void Query::first() {
    Impl& m = *impl_;
    if (!m.active)
        throw DatabaseError("Cannot move in a closed statement");
    // Already on the first row: nothing to do.
    if (m.rowIndex == 0 && !m.eof)
        return;
    if (m.rowIndex < 0)
        return; // no rows at all
    // The driver statement is rewound; if no row comes back, the query ends with rowIndex -1.
    m.eof = !m.last->rewind();
    m.rowIndex = m.eof ? -1 : 0;
    if (!m.eof)
        readRow();
}

int Query::fieldCount() const {
    return static_cast<int>(impl_->names.size());
}

std::string Query::fieldName(int index) const {
    if (index < 0 || index >= fieldCount())
        throw DatabaseError("Field index " + std::to_string(index) + " out of range");
    return impl_->names[static_cast<std::size_t>(index)];
}

bool Query::hasField(const std::string& name) const {
    for (const auto& n : impl_->names)
        if (base::equalsIgnoreCase(n, name))
            return true;
    return false;
}

// The index is checked against the names, whose count matches the row after every readRow.
const Value& Query::field(int index) const {
    if (!impl_->active)
        throw DatabaseError("Cannot read a field of a closed statement");
    if (index < 0 || index >= fieldCount())
        throw DatabaseError("Field index " + std::to_string(index) + " out of range");
    return impl_->row[static_cast<std::size_t>(index)];
}

const Value& Query::fieldByName(const std::string& name) const {
    if (!impl_->active)
        throw DatabaseError("Field '" + name + "' not found: the statement is not open");
    // The first column whose name matches without regard to case wins.
    for (std::size_t i = 0; i < impl_->names.size(); ++i)
        if (base::equalsIgnoreCase(impl_->names[i], name))
            return impl_->row[i];
    throw DatabaseError("Field '" + name + "' not found");
}

} // namespace est03::sql
