// Connection texts as libpq reads them: server or file, a password in any of its forms, and how a
// message shows them. One table; the reproductions are in it as they were typed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sql/connection_text.h"
#include "support/pg_test_server.h"

using est03::sql::ConnectionText;
using est03::sql::ConnectionTextError;
using est03::sql::DatabaseError;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::ThrowsMessage;

namespace {

enum class Is { File, Server, PasswordRefused, Unreadable };

const char* name(Is is) {
    switch (is) {
    case Is::File:
        return "file";
    case Is::Server:
        return "server";
    case Is::PasswordRefused:
        return "server with a password";
    case Is::Unreadable:
        return "server text libpq cannot read";
    }
    return "?";
}

} // namespace

TEST(ConnectionText, OneRuleDecidesServerPasswordAndWhatIsShown) {
    const char* const kNotShown = "(a connection text libpq cannot read, not shown)";
    const struct {
        std::string text;
        Is is;
        std::string shown;
    } cases[] = {
        // files: no '=' and no URI designator, or words libpq does not know
        {"host.db", Is::File, "host.db"},
        {"/var/lib/karvo/host.db", Is::File, "/var/lib/karvo/host.db"},
        {"a=b.db", Is::File, "a=b.db"},
        {"/srv/est=03/host.db", Is::File, "/srv/est=03/host.db"},
        {"./dbname=x.db", Is::File, "./dbname=x.db"},
        {"POSTGRESQL://db/erp", Is::File, "POSTGRESQL://db/erp"}, // libpq's designators are lower case
        // servers, shown as libpq's options in keyword form
        {"dbname=x.db", Is::Server, "dbname=x.db"},
        {"service=erp", Is::Server, "service=erp"},
        {"host=db dbname=karvo user=erp", Is::Server, "host=db dbname=karvo user=erp"},
        {"  host = db   dbname=karvo", Is::Server, "host=db dbname=karvo"},
        {"host=db dbname=karvo passfile=/home/u/.pgpass", Is::Server,
         "host=db dbname=karvo passfile=/home/u/.pgpass"},
        {"postgresql:///est03?host=/tmp/pg&user=est03", Is::Server, "host=/tmp/pg dbname=est03 user=est03"},
        {"postgres://erp@db.example:5433/karvo?sslmode=require", Is::Server,
         "host=db.example port=5433 dbname=karvo user=erp sslmode=require"},
        {"postgresql://h1,h2/db?target_session_attrs=prefer-standby", Is::Server,
         "host=h1,h2 dbname=db target_session_attrs=prefer-standby"},
        {"postgresql://est03@h1:5432,h2:5433/erp?target_session_attrs=prefer-standby", Is::Server,
         "host=h1,h2 port=5432,5433 dbname=erp user=est03 target_session_attrs=prefer-standby"},
        {"host='/run/my pg' dbname=erp", Is::Server, "host='/run/my pg' dbname=erp"},
        {"postgresql://", Is::Server, "(libpq's defaults)"},
        {"dbname='host=/tmp/pg dbname=est03'", Is::Server, "dbname='host=/tmp/pg dbname=est03'"},
        {"host=db dbname=karvo password=", Is::Server, "host=db dbname=karvo"}, // empty: no password
        // a password in any form libpq reads
        {"host=db dbname=karvo password=S3cretPw user=erp", Is::PasswordRefused,
         "host=db dbname=karvo user=erp"},
        {"host=db password = 'it\\'s S3cretPw' dbname=karvo", Is::PasswordRefused, "host=db dbname=karvo"},
        {"host=db sslpassword=S3cretPw", Is::PasswordRefused, "host=db"},
        {"postgresql:///est03?host=/tmp/pg&user=u&pass%77ord=S3cretPw", Is::PasswordRefused,
         "host=/tmp/pg dbname=est03 user=u"},
        {"postgresql:///est03?host=/tmp/pg&%70%61%73%73%77%6f%72%64=S3cretPw", Is::PasswordRefused,
         "host=/tmp/pg dbname=est03"},
        {"postgres://u:S3cretPw@/est03?host=/tmp/pg", Is::PasswordRefused,
         "host=/tmp/pg dbname=est03 user=u"},
        {"postgresql://erp:S3cret%40Pw@db.example/karvo?sslmode=require", Is::PasswordRefused,
         "host=db.example dbname=karvo user=erp sslmode=require"},
        {"postgresql://erp@db/karvo?sslmode=require&password=S3cretPw", Is::PasswordRefused,
         "host=db dbname=karvo user=erp sslmode=require"},
        {"postgresql://u:S3cretPw@h1,h2/db?target_session_attrs=prefer-standby", Is::PasswordRefused,
         "host=h1,h2 dbname=db user=u target_session_attrs=prefer-standby"},
        // ... and inside a database name that is itself a connection text (libpq sends that as a name)
        {"dbname=postgresql://u:S3cretPw@/est03?host=/tmp/pg", Is::PasswordRefused,
         "dbname='host=/tmp/pg dbname=est03 user=u'"},
        {"postgresql:///est03?host=/tmp/pg&dbname=dbname%3Dest03%20password%3DS3cretPw", Is::PasswordRefused,
         "host=/tmp/pg dbname='dbname=est03'"},
        // server texts libpq cannot read: refused, never shown (libpq's own message would quote them)
        {"postgresql:///est03?host=/tmp/pg&pass%57ord=S3cretPw", Is::Unreadable, kNotShown},
        {"postgresql://u:S3cret%zzPw@h/db", Is::Unreadable, kNotShown},
        {"postgresql://u:S3cretPw@[::1/db", Is::Unreadable, kNotShown},
        {"postgresql:///est03?host=/tmp/pg&dbname=est03%20password%3DS3cretPw", Is::Unreadable, kNotShown},
        {"dbname='a=b'", Is::Unreadable, kNotShown},
        {"host=/run/my pg dbname=erp", Is::Unreadable, kNotShown}, // a quote missing: "pg" is no keyword
        {"host=/run/my pg password=S3cretPw", Is::Unreadable, kNotShown},
        {"host=db password 'S3cretPw'", Is::Unreadable, kNotShown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ConnectionText text(c.text);
        const Is is = !text.server()         ? Is::File
                      : !text.readable()     ? Is::Unreadable
                      : text.holdsPassword() ? Is::PasswordRefused
                                             : Is::Server;
        EXPECT_STREQ(name(is), name(c.is));
        EXPECT_EQ(text.shown(), c.shown);
        EXPECT_EQ(est03::sql::isServerConnection(c.text), c.is != Is::File);
        if (c.is == Is::File || c.is == Is::Server) {
            EXPECT_NO_THROW(text.requireNoPassword());
            continue;
        }
        EXPECT_THAT(
            [&] { text.requireNoPassword(); },
            ThrowsMessage<ConnectionTextError>(AllOf(
                Not(HasSubstr("S3cret")), HasSubstr(c.is == Is::Unreadable ? "cannot read" : "password"))));
        if (c.is == Is::Unreadable) {
            EXPECT_THAT(text.problem(), Not(HasSubstr("S3cret")));
        }
    }
}

// A password of the deployment's settings or libpq's password file is never part of a message, nor is
// a database name that would carry one to the server.
TEST(ConnectionText, FailedConnectionsSayWhyWithoutThePassword) {
    EST03_REQUIRE_POSTGRES();
    const std::string uri = est03::test::pgTestUri();
    const std::string host = uri.substr(uri.find("host=") + 5, uri.find('&') - uri.find("host=") - 5);
    const struct {
        std::string connection;
        std::string password;
        const char* reason;
    } cases[] = {
        {"host=" + host + " dbname=est03 user=ninguem", "S3cretPw", "ninguem"},
        {"host=/nonexistent/socket dbname=est03 user=est03", "S3cretPw", "No such file or directory"},
        {"postgresql://est03@127.0.0.1:1/est03?connect_timeout=2", "S3cretPw", "127.0.0.1"},
        {"host=" + host + " dbname=no_such_database user=est03", "S3cretPw", "no_such_database"},
        {"dbname=postgresql://est03:S3cretPw@/est03?host=" + host, "", "password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connection);
        const ConnectionText text(c.connection);
        EXPECT_THAT([&] { est03::sql::connectServer(text, {}, c.password); },
                    ThrowsMessage<DatabaseError>(AllOf(HasSubstr(c.reason), Not(HasSubstr("S3cret")))));
    }
}
