#include "platform/sql/connection_text.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>

#include "detail/driver.h"
#include "platform/base/ascii_text.h"
#include "platform/oracle_postgres/oracle_postgres.h"

namespace est03::sql {

namespace {

// libpq's URI designators (it compares them as written, so "POSTGRESQL://" is none).
bool startsAsUri(std::string_view text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

// What libpq itself takes for a connection text where it expects a database name.
bool looksLikeConnectionText(std::string_view text) {
    return startsAsUri(text) || text.find('=') != std::string_view::npos;
}

// libpq's reason without what it quotes: its parse errors quote parts of the text (a URI whole, a user
// part, a word), which may hold the password. A quoted single character (the "=" that is missing) stays.
std::string reasonOnly(const char* error) {
    const std::string_view message = base::trimmed(error ? error : "");
    std::string reason;
    for (std::size_t at = 0; at < message.size();) {
        const std::size_t open = message.find('"', at);
        const std::size_t close = open == std::string_view::npos ? open : message.find('"', open + 1);
        if (close == std::string_view::npos) {
            reason += message.substr(at);
            break;
        }
        reason += message.substr(at, open - at);
        reason += close - open == 2 ? message.substr(open, 3) : "\"...\"";
        at = close + 1;
    }
    return reason.empty() ? "libpq cannot read it" : reason;
}

// Whether the text starts as a string of libpq's keywords: its first word is one libpq knows.
bool startsWithKeyword(std::string_view text) {
    const std::string_view rest = base::trimmed(text);
    const std::string word(base::trimmed(rest.substr(0, rest.find_first_of("= \t\r\n"))));
    // An empty text parses to the list of every keyword, without values (and without reading the
    // environment or a service file, as PQconndefaults would).
    PQconninfoOption* keywords = PQconninfoParse("", nullptr);
    bool known = false;
    for (const PQconninfoOption* o = keywords; o && o->keyword && !known; ++o)
        known = word == o->keyword;
    PQconninfoFree(keywords);
    return known;
}

// A value as a libpq keyword string writes it (quoted where it holds an "=" too, for the reader).
std::string quoted(std::string_view value) {
    if (!value.empty() && value.find_first_of(" \t\r\n'\\=") == std::string_view::npos)
        return std::string(value);
    std::string out = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// An option left to libpq's default for every host of a list ("," for two hosts' ports).
bool defaultForEveryHost(std::string_view value) {
    return value.find_first_not_of(',') == std::string_view::npos;
}

// Options a reader looks for first; the others follow in libpq's own order.
constexpr std::array<std::string_view, 6> kFirstShown = {"service", "host",   "hostaddr",
                                                         "port",    "dbname", "user"};

struct Reading {
    bool parsed = false;         // libpq read the text itself
    std::string problem;         // why it (or a database name inside it) cannot be read
    std::string shown;           // its options without passwords
    bool password = false;       // a password libpq would use
    bool passwordInName = false; // one inside a database name that is itself a connection text
};

// Nested database names deeper than this are refused: nothing real needs them.
constexpr int kMaxNesting = 4;

Reading readServerText(const std::string& text, int depth) {
    Reading reading;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.c_str(), &error);
    if (!options) {
        reading.problem = reasonOnly(error);
        PQfreemem(error);
        return reading;
    }
    const std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> guard(options, PQconninfoFree);
    reading.parsed = true;
    std::vector<std::pair<std::string, std::string>> shown;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val || defaultForEveryHost(o->val))
            continue;
        std::string value = o->val;
        // libpq's mark of a password ("*": hide the value), whatever the option's name.
        if (o->dispchar && o->dispchar[0] == '*') {
            reading.password = true;
            continue;
        }
        if (std::string_view(o->keyword) == "dbname" && looksLikeConnectionText(value)) {
            const Reading inner = depth < kMaxNesting ? readServerText(value, depth + 1) : Reading{};
            if (!inner.parsed || !inner.problem.empty()) {
                reading.problem = "its database name is a connection text libpq cannot read (" +
                                  (inner.problem.empty() ? std::string("nested too deep") : inner.problem) +
                                  ")";
                return reading;
            }
            reading.passwordInName = inner.password || inner.passwordInName;
            value = inner.shown;
        }
        shown.emplace_back(o->keyword, std::move(value));
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        const auto rank = [](const std::string& keyword) {
            return std::find(kFirstShown.begin(), kFirstShown.end(), keyword) - kFirstShown.begin();
        };
        return rank(a.first) < rank(b.first);
    });
    for (const auto& [keyword, value] : shown)
        reading.shown += (reading.shown.empty() ? "" : " ") + keyword + "=" + quoted(value);
    if (reading.shown.empty())
        reading.shown = "(libpq's defaults)";
    return reading;
}

void ignoreNotice(void*, const char*) {}

} // namespace

ConnectionText::ConnectionText(std::string_view text) : text_(text) {
    if (!startsAsUri(text) && text.find('=') == std::string_view::npos) {
        shown_ = text_;
        return;
    }
    Reading reading = readServerText(text_, 0);
    // A URI is a server even when libpq cannot read it; so is a text that starts with one of libpq's
    // keywords ("host=/run/my pg", a quote missing): neither is taken for a file's name, which a
    // message would repeat whole.
    server_ = startsAsUri(text) || reading.parsed || startsWithKeyword(text);
    if (!server_) {
        shown_ = text_;
        return;
    }
    problem_ = std::move(reading.problem);
    shown_ = problem_.empty() ? std::move(reading.shown) : "(a connection text libpq cannot read, not shown)";
    password_ = reading.password;
    passwordInName_ = reading.passwordInName;
}

void ConnectionText::requireReadable() const {
    if (!server_)
        return;
    if (!readable())
        throw ConnectionTextError("libpq cannot read this PostgreSQL connection text (" + problem_ +
                                  "); it is not shown, as it may hold a password");
    if (passwordInName_)
        throw ConnectionTextError("the database name of " + shown_ +
                                  " is a connection text that holds a password: libpq would send it to "
                                  "the server as a plain name, and the server would repeat it");
}

void ConnectionText::requireNoPassword() const {
    requireReadable();
    if (password_)
        throw ConnectionTextError("a password is never taken from a connection text (others can read it): "
                                  "put it in PGPASSFILE (~/.pgpass) or a service file (" +
                                  shown_ + ")");
}

void ClosePgConnection::operator()(PGconn* conn) const {
    // The personality keeps per-connection state by handle: a later connection at the same address
    // must not inherit it.
    oracle_postgres::uninstall(conn);
    PQfinish(conn);
}

namespace driver {

PGconn* openServer(const ConnectionText& connection, const std::string& user, const std::string& password) {
    if (!connection.server())
        throw DatabaseError(connection.shown() + " is a database file, not a server");
    connection.requireReadable();
    // The connection text comes last and expands: what it says wins over the settings.
    std::vector<const char*> keywords, values;
    if (!user.empty()) {
        keywords.push_back("user");
        values.push_back(user.c_str());
    }
    if (!password.empty()) {
        keywords.push_back("password");
        values.push_back(password.c_str());
    }
    keywords.push_back("dbname");
    values.push_back(connection.text().c_str());
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PgConnection conn(PQconnectdbParams(keywords.data(), values.data(), 1));
    if (!conn)
        throw DatabaseError("out of memory");
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        std::string reason(base::trimmed(PQerrorMessage(conn.get())));
        if (password.empty() &&
            (PQconnectionNeedsPassword(conn.get()) || PQconnectionUsedPassword(conn.get())))
            reason += " (the password comes from PGPASSFILE / ~/.pgpass or a service file)";
        throw DatabaseError(reason);
    }
    // The server's notices (IF NOT EXISTS skipped, DROP ... CASCADE listing every object) are not for
    // the user; errors come back as errors.
    PQsetNoticeProcessor(conn.get(), ignoreNotice, nullptr);
    return conn.release();
}

} // namespace driver

PgConnection connectServer(const ConnectionText& connection, const std::string& user,
                           const std::string& password) {
    try {
        return PgConnection(driver::openServer(connection, user, password));
    } catch (const ConnectionTextError&) {
        throw;
    } catch (const DatabaseError& e) {
        throw DatabaseError("cannot connect to " + connection.shown() + ": " + e.what());
    }
}

} // namespace est03::sql
