// The spreadsheet files as programs read them: numbers with a decimal point under the users' own
// locales, and a full disk that says so and keeps the earlier file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <charconv>
#include <clocale>
#include <ostream>
#include <string>
#include <vector>

#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/spreadsheet/spreadsheet_writer.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "tests/platform/files/files_test_support.h"

#include <sqlite3.h>

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using est03::files::testing::readText;
using est03::files::testing::ScratchFolder;
using est03::files::testing::writeText;

namespace {

using Exportar = int (*)(est03::sql::Query&, const QString&, const std::vector<std::string>&);

struct Formato {
    const char* nome;
    Exportar exportar;
    // The text a program reads from the file: the CSV itself, the XLSX data sheet's XML.
    std::string (*conteudo)(const std::string& arquivo);
};

std::string csv(const std::string& arquivo) {
    return readText(arquivo);
}

std::string xlsx(const std::string& arquivo) {
    QProcess unzip;
    unzip.start("unzip", {"-p", QString::fromStdString(arquivo), "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput().toStdString();
}

const Formato kFormatos[] = {{"Csv", est03::spreadsheet::writeCsv, csv},
                             {"Xlsx", est03::spreadsheet::writeXlsx, xlsx}};

// A table T(PESO, DESCRICAO) of `linhas` rows in a database of its own.
class Tabela {
public:
    explicit Tabela(int linhas) : handle_(est03::oracle_sqlite::openDatabase(":memory:", {}, true)) {
        sqlite3_exec(handle_, "CREATE TABLE T (PESO REAL, DESCRICAO TEXT)", nullptr, nullptr, nullptr);
        sqlite3_exec(handle_, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 1; i <= linhas; ++i) {
            // 18.066 first; then numbers and texts that compress badly, so the file is large.
            // (to_chars: the test itself runs under the locales it checks)
            char numero[32];
            *std::to_chars(numero, numero + sizeof numero - 1, i == 1 ? 18.066 : 1.0 / i).ptr = '\0';
            const std::string sql = "INSERT INTO T VALUES (" + std::string(numero) + ", hex(randomblob(16)))";
            sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_exec(handle_, "COMMIT", nullptr, nullptr, nullptr);
        db_.adoptHandle(handle_);
    }
    ~Tabela() {
        est03::oracle_sqlite::uninstall(handle_);
        sqlite3_close_v2(handle_);
    }
    int exportar(Exportar exportar, const std::string& arquivo) {
        est03::sql::Query q(db_);
        q.setSql("SELECT PESO, DESCRICAO FROM T");
        return exportar(q, QString::fromStdString(arquivo), {});
    }

private:
    sqlite3* handle_;
    est03::sql::Database db_{"Planilha_Arquivos"};
};

void PrintTo(const Formato& f, std::ostream* os) {
    *os << f.nome;
}

class SpreadsheetFile : public ::testing::TestWithParam<Formato> {};

TEST_P(SpreadsheetFile, NumbersKeepTheirDecimalPointUnderTheUsersLocales) {
    const Formato& f = GetParam();
    const std::string antes = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"pt_BR.UTF-8", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale)) {
            ADD_FAILURE() << locale << " is not installed (scripts/install-deps.sh makes it)";
            continue;
        }
        ScratchFolder pasta;
        Tabela tabela(3);
        tabela.exportar(f.exportar, pasta / "estoque");
        const std::string texto = f.conteudo(pasta / "estoque");
        EXPECT_NE(texto.find("18.066"), std::string::npos) << locale << ": " << texto.substr(0, 600);
        EXPECT_EQ(texto.find("18,066"), std::string::npos) << locale;
    }
    std::setlocale(LC_ALL, antes.c_str());
}

TEST_P(SpreadsheetFile, AFullDiskSaysSoAndKeepsTheEarlierFile) {
    const Formato& f = GetParam();
    ScratchFolder pasta;
    if (!pasta.makeSmall(64))
        GTEST_SKIP() << "mounting a small file system needs root";
    writeText(pasta / "estoque", "earlier");
    Tabela tabela(20000);
    EXPECT_THAT([&] { tabela.exportar(f.exportar, pasta / "estoque"); },
                ThrowsMessage<est03::spreadsheet::SpreadsheetError>(HasSubstr("No space left on device")))
        << "20000 rows fitted in 64 KiB";
    EXPECT_EQ(readText(pasta / "estoque"), "earlier");
    EXPECT_EQ(pasta.entries(), std::vector<std::string>{"estoque"});
}

INSTANTIATE_TEST_SUITE_P(Formatos, SpreadsheetFile, ::testing::ValuesIn(kFormatos),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
