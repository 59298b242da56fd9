/*
 * Tests the free database routines against a module attached to a host fixture. They cover company
 * names, single-value lookup, the CLAUSULA_IN list table, the server clock, user and company, the
 * company logo, and reading session parameters. Companies seeds two companies and one product
 * line, and bitmapFile makes encoded BMP bytes for the logo column. Each test checks results
 * directly with the fixture's scalar and exec queries.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "data/data_module.h"
#include "data/db_routines.h"
#include "data_fixture.h"
#include "platform/base/day_count.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

using ::testing::StrEq;
using ::testing::ThrowsMessage;

using est03::sql::Value;
namespace data = est03::data;

namespace {

// Seeds companies 1 and 2 with non-ASCII names, and a LINHA row with sequence 5 and code 12, for
// BuscaValor.
struct Companies : data_test::AttachedModule {
    Companies() {
        exec("INSERT INTO KARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Karvo "
             "ltda.')");
        exec("INSERT INTO KARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Açougue São João')");
        exec("INSERT INTO KARVO_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (5, 12, "
             "'Miúdos')");
    }
    // Stores raw bytes as a blob through bound parameters, binding the company number as a double.
    void setLogo(int company, const QByteArray& bytes) {
        est03::sql::Query q;
        q.setSql("UPDATE KARVO_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = :empresa");
        q.bind("logo", Value::blob(std::vector<unsigned char>(bytes.begin(), bytes.end())));
        q.bindDouble("empresa", company);
        q.execSQL();
    }
};

// Encodes a solid RGB32 image of the given size as BMP in memory, so a decoded logo can be checked
// by its size.
QByteArray bitmapFile(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

// Default settings give no connection, so any company at or below zero must return "<Todas>"
// without running a statement, while company 1 throws.
TEST(NomeEmpresa, AllCompaniesNeedNoStatement) {
    // No connection at all: any statement would fail.
    data::TDataModule_Library module(data::DeploymentSettings{});
    EXPECT_EQ(data::NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(data::NomeEmpresa(-3), "<Todas>");
    EXPECT_ANY_THROW(data::NomeEmpresa(1));
}

// Only a to z are upper-cased, so "í", "ç" and "ã" stay lower case. A missing company (99) gives
// an empty string, not a throw.
TEST(NomeEmpresa, CapitalisesOnlyAToZ) {
    Companies f;
    EXPECT_EQ(data::NomeEmpresa(1), "FRIGORíFICO KARVO LTDA.");
    EXPECT_EQ(data::NomeEmpresa(2), "AçOUGUE SãO JOãO");
    EXPECT_EQ(data::NomeEmpresa(99), "");
}

// Arguments are table, result column, key column, extra condition and key. The key matches whether
// passed as text "12" or number 12. With "SEQUENCIAL_LINHA > 5" the only row (sequence 5) is
// excluded, giving null, while "= 5" keeps it. A missing row, a null key and a null column all
// give null, and an unknown table throws.
TEST(BuscaValor, KeyBoundAsTextWithOptionalCondition) {
    Companies f;
    EXPECT_EQ(
        data::BuscaValor("KARVO_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "", Value::text("12")).asText(),
        "Miúdos");
    EXPECT_EQ(data::BuscaValor("KARVO_VEN.LINHA", "SEQUENCIAL_LINHA", "CODIGO_LINHA", "", Value::number(12))
                  .asDouble(),
              5.0);
    EXPECT_EQ(data::BuscaValor("KARVO_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "SEQUENCIAL_LINHA > 5",
                               Value::text("12")),
              Value::null());
    EXPECT_EQ(data::BuscaValor("KARVO_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "SEQUENCIAL_LINHA = 5",
                               Value::text("12"))
                  .asText(),
              "Miúdos");
    EXPECT_TRUE(
        data::BuscaValor("KARVO_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "", Value::text("99")).isNull());
    EXPECT_TRUE(data::BuscaValor("KARVO_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "", Value::null()).isNull());
    EXPECT_TRUE(data::BuscaValor("KARVO_FIS.EMPRESA", "NOME_FANTASIA", "CODIGO_EMPRESA", "", Value::text("1"))
                    .isNull())
        << "a null column gives null";
    // The key is a value, never SQL.
    EXPECT_TRUE(data::BuscaValor("KARVO_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "", Value::text("0 OR 1=1"))
                    .isNull());
    EXPECT_ANY_THROW(
        data::BuscaValor("KARVO_VEN.NAO_EXISTE", "DESCRICAO", "CODIGO_LINHA", "", Value::text("1")));
}

// Number, text and date-time values go to NUMERO, CARACTER and DATA under the same CHAVE, leaving
// the other columns NULL. The two numbers for key 2 sum to 1502.5.
TEST(GravaClausulaIn, EachKindGoesToItsColumnWithItsType) {
    data_test::AttachedModule f;
    const double dia = est03::base::dayCount(2026, 3, 15, 14, 30);
    data::GravaClausulaIn(2, Value::number(1500));
    data::GravaClausulaIn(2, Value::number(2.5));
    data::GravaClausulaIn(3, Value::text("PRD"));
    data::GravaClausulaIn(1, Value::dateTime(dia));
    struct Row {
        const char* sql;
        Value expected;
    } rows[] = {
        {"SELECT COUNT(*) FROM KARVO.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = 1500 AND DATA IS NULL AND "
         "CARACTER IS NULL",
         Value::integer(1)},
        {"SELECT SUM(NUMERO) FROM KARVO.CLAUSULA_IN WHERE CHAVE = 2", Value::number(1502.5)},
        {"SELECT CARACTER FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3 AND NUMERO IS NULL", Value::text("PRD")},
        {"SELECT COUNT(*) FROM KARVO.CLAUSULA_IN WHERE CHAVE = 1 AND DATA IS NOT NULL AND NUMERO IS NULL",
         Value::integer(1)},
    };
    // Compared as text, so a COUNT result and an integer expectation match regardless of their
    // numeric type.
    for (const Row& r : rows)
        EXPECT_EQ(f.scalar(r.sql).asText(), r.expected.asText()) << r.sql;
    // DATA reads back as the same day-count double that was written.
    EXPECT_DOUBLE_EQ(f.scalar("SELECT DATA FROM KARVO.CLAUSULA_IN WHERE CHAVE = 1").asDouble(), dia);
    // Read the way the report reads a list.
    EXPECT_EQ(
        f.scalar(
             "SELECT COUNT(*) FROM DUAL WHERE 1500 IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 2)")
            .asDouble(),
        1.0);
}

// Null, integer and blob values are each refused with TipoDadoInvalido and its exact message,
// though numbers are accepted. The final count shows none of them inserted a row.
TEST(GravaClausulaIn, RejectedKindsWriteNothing) {
    data_test::AttachedModule f;
    const Value rejected[] = {Value::null(), Value::integer(7), Value::blob({1, 2})};
    for (const Value& v : rejected) {
        EXPECT_THAT([&] { data::GravaClausulaIn(2, v); },
                    ThrowsMessage<data::TipoDadoInvalido>(StrEq("Tipo de dado inválido!")))
            << "accepted " << static_cast<int>(v.type());
    }
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM KARVO.CLAUSULA_IN").asDouble(), 0.0);
}

// Deleting list 2 removes both of its rows and leaves list 3's row alone.
TEST(ApagaClausulaIn, RemovesOnlyItsList) {
    data_test::AttachedModule f;
    data::GravaClausulaIn(2, Value::number(226));
    data::GravaClausulaIn(2, Value::number(3108));
    data::GravaClausulaIn(3, Value::text("DEV"));
    data::ApagaClausulaIn(2);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM KARVO.CLAUSULA_IN WHERE CHAVE = 2").asDouble(), 0.0);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM KARVO.CLAUSULA_IN WHERE CHAVE = 3").asDouble(), 1.0);
}

// pinClock fixes the time DataHoraServidor returns, and nullopt releases it for later tests. The
// attached session runs as KARVO with company 0 until SET_EMPRESA changes it.
TEST(ServerRoutines, UserClockAndCurrentCompany) {
    data_test::AttachedModule f;
    const double moment = est03::base::dayCount(2026, 12, 16, 7, 15);
    est03::oracle_sqlite::pinClock(moment);
    EXPECT_DOUBLE_EQ(data::DataHoraServidor(), moment);
    est03::oracle_sqlite::pinClock(std::nullopt);
    EXPECT_EQ(data::UsuarioBanco(), "KARVO");
    EXPECT_EQ(data::EmpresaAtual(), 0);
    f.exec("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(2); END;");
    EXPECT_EQ(data::EmpresaAtual(), 2);
}

// The logo belongs to the company chosen with SetEmpresa. A full BMP file and the same bytes
// without its first 14 bytes both decode to 40 by 20. Bytes that are not a bitmap, an unknown
// company and a dropped table all give none, and the last does not throw.
TEST(LogotipoEmpresa, BitmapOfTheCurrentCompanyOrNone) {
    Companies f;
    f.module.SetEmpresa(1);
    EXPECT_FALSE(data::LogotipoEmpresa().has_value()) << "no logo";

    const QByteArray file = bitmapFile(40, 20);
    f.setLogo(1, file);
    auto logo = data::LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(40, 20));

    f.setLogo(1, file.mid(14)); // the bare bitmap without its file header
    logo = data::LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(40, 20));

    f.setLogo(1, QByteArray("\x89PNG\r\n\x1a\n not a bitmap at all, just bytes....................."));
    EXPECT_FALSE(data::LogotipoEmpresa().has_value());

    f.module.SetEmpresa(99);
    EXPECT_FALSE(data::LogotipoEmpresa().has_value()) << "no such company";
    f.exec("DROP TABLE KARVO_FIS.EMPRESA");
    EXPECT_NO_THROW(EXPECT_FALSE(data::LogotipoEmpresa().has_value())) << "errors give none";
}

// Lines come back as NAME=C_VALUE joined by newlines and ordered by N_VALUE (SERVER NAME at 1
// before LANGUAGE at 2). Only rows starting with "*BDE*" are deleted, so the "XBDE*" row remains
// and a second call returns an empty string.
TEST(LeParametrosSessao, ReturnsLinesAndDeletesOnlyPrefixedRows) {
    data_test::AttachedModule f;
    f.exec("INSERT INTO karvo.karvo_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 2)");
    f.exec("INSERT INTO karvo.karvo_session (name, c_value, n_value) VALUES ('*BDE*SERVER NAME', 'prod', 1)");
    f.exec("INSERT INTO karvo.karvo_session (name, c_value, n_value) VALUES ('XBDE*LANGUAGE', '3', 0)");
    EXPECT_EQ(data::LeParametrosSessao(), "SERVER NAME=prod\nLANGUAGE=2");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM karvo.karvo_session").asDouble(), 1.0);
    EXPECT_EQ(data::LeParametrosSessao(), "");
}
