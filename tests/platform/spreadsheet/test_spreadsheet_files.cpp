// The spreadsheet files as programs read them and as the disk takes them: numbers with a decimal point
// under the users' own locales; a full disk and a file-size limit that say so, keep the earlier file
// and leave nothing behind; and no line of the XLSX library's own on the terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>

#include <charconv>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/files/file_error.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/spreadsheet/query_sheet.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "tests/platform/files/files_test_support.h"

#include <sqlite3.h>

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using est03::files::testing::readText;
using est03::files::testing::ScratchFolder;
using est03::files::testing::writeText;
using est03::spreadsheet::FileFormat;

namespace {

struct Formato {
    const char* nome;
    FileFormat formato;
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

const Formato kFormatos[] = {{"Csv", FileFormat::Csv, csv}, {"Xlsx", FileFormat::Xlsx, xlsx}};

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
        db_.close();
        est03::oracle_sqlite::uninstall(handle_);
        sqlite3_close_v2(handle_);
    }
    int exportar(FileFormat formato, const std::string& arquivo) {
        est03::sql::Query q(db_);
        q.setSql("SELECT PESO, DESCRICAO FROM T");
        return est03::spreadsheet::writeQuery(q, QString::fromStdString(arquivo), formato);
    }

private:
    sqlite3* handle_;
    est03::sql::Database db_{"Planilha_Arquivos"};
};

void PrintTo(const Formato& f, std::ostream* os) {
    *os << f.nome;
}

// What the process writes to its stderr (the descriptor) while `run` runs.
template <typename Run> std::string stderrOf(Run run) {
    std::fflush(stderr);
    ScratchFolder folder;
    const int saved = ::dup(2);
    std::FILE* capture = std::fopen((folder / "stderr").c_str(), "w");
    ::dup2(::fileno(capture), 2);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(capture);
    return readText(folder / "stderr");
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
        tabela.exportar(f.formato, pasta / "estoque");
        const std::string texto = f.conteudo(pasta / "estoque");
        EXPECT_NE(texto.find("18.066"), std::string::npos) << locale << ": " << texto.substr(0, 600);
        EXPECT_EQ(texto.find("18,066"), std::string::npos) << locale;
    }
    std::setlocale(LC_ALL, antes.c_str());
}

// The reason is the system's; the library's own "[ERROR] workbook_close(): ..." lines stay off the
// terminal, while what others print gets through.
TEST_P(SpreadsheetFile, AFullDiskSaysSoAndKeepsTheEarlierFile) {
    const Formato& f = GetParam();
    ScratchFolder pasta;
    if (!pasta.makeSmall(64))
        GTEST_SKIP() << "mounting a small file system needs root";
    writeText(pasta / "estoque", "earlier");
    Tabela tabela(20000);
    const std::string impresso = stderrOf([&] {
        EXPECT_THAT([&] { tabela.exportar(f.formato, pasta / "estoque"); },
                    ThrowsMessage<est03::files::FileError>(HasSubstr("No space left on device")))
            << "20000 rows fitted in 64 KiB";
        std::fprintf(stderr, "a line of somebody else\n");
    });
    EXPECT_EQ(impresso, "a line of somebody else\n");
    EXPECT_EQ(readText(pasta / "estoque"), "earlier");
    EXPECT_EQ(pasta.entries(), std::vector<std::string>{"estoque"});
}

// Under a file-size limit (with SIGXFSZ ignored, as the command line has it) a write past the limit
// fails. The XLSX library does not check the writes into its scratch files: its data sheet would be cut
// at the limit while the packed workbook, smaller, fits; that is a failure all the same. Runs in a child
// so that the limit stays there.
TEST_P(SpreadsheetFile, AFileSizeLimitSaysSoAndKeepsTheEarlierFile) {
    const Formato& f = GetParam();
    ScratchFolder pasta;
    Tabela tabela(20000);
    tabela.exportar(f.formato, pasta / "inteiro");
    // Below the file for CSV; for XLSX above the packed file but below its data sheet.
    const rlim_t limite =
        f.formato == FileFormat::Csv ? 64 * 1024 : rlim_t(2 * readText(pasta / "inteiro").size());
    ASSERT_LT(limite, f.conteudo(pasta / "inteiro").size());
    writeText(pasta / "estoque", "earlier");
    const pid_t filho = ::fork();
    if (filho == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limite, limite};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            tabela.exportar(f.formato, pasta / "estoque");
        } catch (const est03::files::FileError& e) {
            ::_exit(std::string(e.what()) == "cannot write " + (pasta / "estoque") + ": File too large" ? 0
                                                                                                        : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(filho, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "1: written anyway, 2: another error";
    EXPECT_TRUE(readText(pasta / "estoque") == "earlier") << "the earlier file was replaced";
    EXPECT_EQ(pasta.entries(), (std::vector<std::string>{"estoque", "inteiro"}));
}

INSTANTIATE_TEST_SUITE_P(Formatos, SpreadsheetFile, ::testing::ValuesIn(kFormatos),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
