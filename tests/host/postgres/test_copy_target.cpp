/*
 * Checks CopyTarget, which takes rows of Cell values for tables named in upper case and loads them
 * over a libpq connection into a scratch PostgreSQL database. The first case writes every kind of
 * Cell into two tables in turns and reads them back as the server prints them. The second case
 * checks what table() refuses, that a row the server rejects surfaces at finish(), and that the
 * connection still works afterwards.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "detail/postgres/copy_target.h"
#include "host/host_database.h"
#include "scratch_database.h"

using karvo::host::sample::Cell;
using karvo::host::sample::CopyTarget;
using karvo::host::sample::Null;

namespace {

// Restores the process locale at the end of a case.
struct Locale {
    // The current locale name is copied into a string before switching, since the pointer
    // setlocale returns may be overwritten by the next call.
    explicit Locale(const char* name) : saved(std::setlocale(LC_ALL, nullptr)) {
        std::setlocale(LC_ALL, name);
    }
    ~Locale() { std::setlocale(LC_ALL, saved.c_str()); }
    std::string saved;
};

} // namespace

// Every kind of value the generator writes arrives as written, whatever the process locale, with
// batches of two tables sent in turns (a batch of a few rows forces many COPYs).
TEST(CopyTarget, ValuesArriveAsWritten) {
    EST03_REQUIRE_POSTGRES();
    host_test::ScratchDatabase scratch;
    auto c = scratch.connect();
    host_test::pgExec(c.get(), "CREATE SCHEMA karvo; "
                               "CREATE TABLE karvo.t (id numeric, texto varchar(100), valor numeric(12,3), "
                               "momento timestamp(0), dados bytea); "
                               "CREATE TABLE karvo.u (id numeric, dia timestamp(0))");
    // Under this locale the decimal separator is a comma, so 1234.5 written through locale-aware
    // formatting would reach the server as 1234,5.
    Locale german("de_DE.UTF-8");
    // Times are day counts from 30/12/1899, with the fraction as the time of day: 46000.5 arrives
    // as 2025-12-09 12:00:00, and 46000.25 plus one second arrives as 06:00:01. The text \N
    // arrives as those two characters rather than NULL, and an empty string arrives as NULL.
    struct Case {
        Cell texto, valor, momento, dados;
        const char* expected; // texto|valor|momento|dados as the server prints them
    } cases[] = {
        {Cell{std::string("Câmara 01\tResfriados")}, Cell{1234.5}, Cell{46000.5}, Cell{Null{}},
         "Câmara 01\tResfriados|1234.500|2025-12-09 12:00:00|<null>"},
        {Cell{std::string("linha\ncom \\barra\r")}, Cell{std::int64_t{-7}}, Cell{std::int64_t{46000}},
         Cell{std::vector<unsigned char>{0, '\\', '\n', 0xFF}},
         "linha\ncom \\barra\r|-7.000|2025-12-09 00:00:00|\\x005c0aff"},
        {Cell{std::string("\\N")}, Cell{0.001}, Cell{46000.25 + 1.0 / 86400.0},
         Cell{std::vector<unsigned char>{}}, "\\N|0.001|2025-12-09 06:00:01|\\x"},
        {Cell{std::string()}, Cell{Null{}}, Cell{Null{}}, Cell{Null{}}, "<null>|<null>|<null>|<null>"},
    };
    {
        CopyTarget target(c.get(), 16);
        // The names are given in upper case while the tables were created in lower case, yet the
        // rows land in karvo.t and karvo.u.
        auto& t = target.table("KARVO", "T", {"ID", "TEXTO", "VALOR", "MOMENTO", "DADOS"});
        auto& u = target.table("KARVO", "U", {"ID", "DIA"});
        std::int64_t id = 0;
        // The rows of t and u alternate, so the loads for the two tables are interleaved.
        for (const Case& k : cases) {
            t.row({Cell{++id}, k.texto, k.valor, k.momento, k.dados});
            u.row({Cell{id}, Cell{46000.0 + double(id)}});
        }
        target.finish();
        EXPECT_EQ(t.count(), 4);
        EXPECT_THROW(t.row({Cell{id}, Cell{Null{}}, Cell{Null{}}, Cell{Null{}}, Cell{Null{}}}),
                     karvo::host::HostDatabaseError);
    }
    // concat_ws skips NULL arguments, so each column goes through coalesce to keep four fields in
    // every line.
    const auto rows = host_test::pgColumn(
        c.get(),
        "SELECT concat_ws('|', coalesce(texto, '<null>'), coalesce(valor::text, '<null>'), "
        "coalesce(momento::text, '<null>'), coalesce(dados::text, '<null>')) FROM karvo.t ORDER BY id");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], cases[i].expected) << "row " << i + 1;
    // Each u row holds 46000 plus its id, so ids 1 to 4 give the four days after 2025-12-09.
    EXPECT_EQ(
        host_test::pgColumn(c.get(), "SELECT string_agg(dia::date::text, ',' ORDER BY id) FROM karvo.u")[0],
        "2025-12-10,2025-12-11,2025-12-12,2025-12-13");
}

TEST(CopyTarget, RefusesWhatTheTableDoesNotHave) {
    EST03_REQUIRE_POSTGRES();
    host_test::ScratchDatabase scratch;
    auto c = scratch.connect();
    host_test::pgExec(c.get(), "CREATE SCHEMA karvo; CREATE TABLE karvo.t (id numeric NOT NULL)");
    CopyTarget target(c.get());
    EXPECT_THROW(target.table("KARVO", "T", {"ID", "NADA"}), karvo::host::HostDatabaseError);
    EXPECT_THROW(target.table("KARVO", "NENHUMA", {"ID"}), karvo::host::HostDatabaseError);
    // A name carrying extra SQL is refused like any unknown table, not run.
    EXPECT_THROW(target.table("KARVO", "T; DROP TABLE karvo.t", {"ID"}), karvo::host::HostDatabaseError);
    auto& t = target.table("KARVO", "T", {"ID"});
    // row() accepts the NULL; the server's refusal only shows at finish(), and its message names
    // the table.
    t.row({Cell{Null{}}});
    try {
        target.finish();
        FAIL() << "a NULL into a NOT NULL column went through";
    } catch (const karvo::host::HostDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("karvo.t"), std::string::npos) << e.what();
    }
    // The connection left the COPY state: it takes the next statement.
    EXPECT_EQ(host_test::pgColumn(c.get(), "SELECT count(*) FROM karvo.t")[0], "0");
}
