// What a connection text (the DATABASE parameter, `est03 --db`, `est03 make-db`) names, read by libpq
// itself: one rule for "is this a server", "does it hold a password" and "how may a message show it",
// for the plug-in, the sample host and the command line alike.
//
// The rule:
//   * a text that starts with libpq's URI designators `postgresql://` or `postgres://` is a server
//     (even when libpq cannot read the rest: it is then refused, never taken for a file);
//   * a text with an '=' that libpq reads as a string of its keywords (PQconninfoParse succeeds, so
//     every word is a keyword it knows: `host=db dbname=erp`, `service=erp`) is a server, and so is one
//     whose first word is a libpq keyword though libpq cannot read the rest (`host=/run/my pg`: it is
//     refused, not shown, never taken for a file whose name a message would repeat);
//   * anything else is a database file: `host.db`, `/srv/a=b.db`, `a=b.db` ("a" is no libpq keyword).
//     A file named like a keyword string (`dbname=x.db`) is given with its folder (`./dbname=x.db`).
// A password is any option libpq itself marks as one (`password`, `sslpassword`), in whatever form the
// text gives it (a URI's user part, a query parameter, a percent-encoded keyword, a keyword string),
// and also inside a database name that is itself a connection text (libpq takes that one as a plain
// name, which the server would echo in its messages). A text is shown rebuilt from libpq's parsed
// options, without those.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/value.h"

typedef struct pg_conn PGconn; // as libpq-fe.h declares it

namespace est03::sql {

// A server's connection text that may not be used where it was given: libpq cannot read it, or it holds
// a password.
class ConnectionTextError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

class ConnectionText {
public:
    explicit ConnectionText(std::string_view text);

    const std::string& text() const { return text_; }
    // A PostgreSQL server rather than a database file.
    bool server() const { return server_; }
    // Whether libpq can read the whole text, a database name that is a connection text included (a
    // file's path is always readable).
    bool readable() const { return problem_.empty(); }
    // Why libpq cannot read it, in libpq's words without the text it quotes (which may hold a password).
    const std::string& problem() const { return problem_; }
    // A password in any form libpq reads, a database name that is a connection text included.
    bool holdsPassword() const { return password_ || passwordInName_; }

    // As a message may show it: a file's path as it is; a server's text as libpq's parsed options in
    // keyword form (`host=/run/pg dbname=erp user=est03`), without any password; a server's text that
    // libpq cannot read, not at all. libpq and the server never repeat a password they were given, so
    // a message about the connection holds none either, except for a database name that is itself a
    // connection text: libpq sends that to the server as a plain name, which the server repeats in
    // its errors. Such a name with a password is never sent (requireReadable()).
    const std::string& shown() const { return shown_; }

    // Throws ConnectionTextError when the text names a server that libpq cannot read (nothing of it may
    // be shown) or whose database name is a connection text with a password.
    void requireReadable() const;
    // The same, and also for any password in the text (others can read a command line; libpq finds a
    // password in its password file or a service file).
    void requireNoPassword() const;

private:
    std::string text_;
    bool server_ = false;
    std::string problem_;
    std::string shown_;
    bool password_ = false;
    bool passwordInName_ = false;
};

inline bool isServerConnection(std::string_view text) {
    return ConnectionText(text).server();
}

// A connection of one's own to a server, closed (and forgotten by the Oracle personality) when let go.
struct ClosePgConnection {
    void operator()(PGconn* conn) const;
};
using PgConnection = std::unique_ptr<PGconn, ClosePgConnection>;

// Connects to the server `connection` names; `user` and `password` (a deployment's settings) fill in
// what the text leaves out, else libpq's own means do (PGPASSFILE / ~/.pgpass, a service file). The
// server's notices are not printed. Failures throw DatabaseError: "cannot connect to <shown>: <libpq's
// reason>" (a refused password says where the password comes from); a text refused by requireReadable()
// is not sent to libpq (ConnectionTextError).
PgConnection connectServer(const ConnectionText& connection, const std::string& user = {},
                           const std::string& password = {});

} // namespace est03::sql
