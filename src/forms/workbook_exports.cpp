/*
 * Writes a query's rows to an .xlsx workbook in one of two ways, and a report to PDF. Both
 * workbook writers move the query to its first row and build the workbook inside the callback of
 * gravarArquivoInteiro, which hands over a temporary path. Inside that callback they switch to the
 * C numeric locale, open a constant-memory workbook through Writer, write the cells row by row and
 * call Writer::close. Any library failure becomes ErroGravacaoArquivo, which names the final path.
 * gravarPlanilhaPorTexto chooses each cell's kind from the text of its value.
 * gravarPlanilhaPorTipo chooses it from the value's type and holds back rows until their nulls can
 * be written. gravarPdf maps file errors to the same exception.
 */
#include "detail/workbook_exports.h"

#include "detail/export_file.h"
#include "platform/base/run_progress.h"
#include "platform/files/file_error.h"
#include "platform/report/output_devices.h"
#include "platform/sql/day_count.h"
#include "platform/sql/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <deque>
#include <locale.h>
#include <memory>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace est03::forms {
namespace {

using sql::Value;

// libxlsxwriter prints numbers with printf: a decimal comma of the process locale would corrupt them.
// The C locale holds for this thread while a workbook is written.
class CNumericLocale {
public:
    // If newlocale fails, c_ stays null, the thread's locale is left unchanged and the destructor
    // does nothing.
    CNumericLocale() : c_(::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (c_)
            previous_ = ::uselocale(c_);
    }
    ~CNumericLocale() {
        if (c_) {
            ::uselocale(previous_);
            ::freelocale(c_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    // This value is used only when the switch succeeded, in which case uselocale has replaced it
    // with the locale to restore.
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

// The deleter closes a workbook whose Writer is destroyed before close() is called, for example
// when fail throws in the middle of writing.
struct CloseWorkbook {
    void operator()(lxw_workbook* wb) const { workbook_close(wb); }
};
using Workbook = std::unique_ptr<lxw_workbook, CloseWorkbook>;

class Writer {
public:
    Writer(const QString& caminho, const QString& temporario)
        : caminho_(caminho), tmpdir_(QFile::encodeName(QFileInfo(temporario).absolutePath()).toStdString()) {
        lxw_workbook_options options{};
        // Rows go to disk as they are finished, so memory does not grow with the query.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir_.data();
        const std::string file = QFile::encodeName(temporario).toStdString();
        wb_.reset(workbook_new_opt(file.c_str(), &options));
        if (!wb_)
            fail("workbook_new");
    }

    lxw_workbook* get() const { return wb_.get(); }

    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            fail(lxw_strerror(error));
    }
    // A null result from a library create call is reported as running out of memory.
    template <typename T> T* check(T* created) const {
        if (!created)
            fail("out of memory");
        return created;
    }

    void close() {
        // errno is cleared first, so a nonzero value after the close comes from the close itself
        // and is added to the message.
        errno = 0;
        // Releasing before closing means the deleter will not close the same workbook a second
        // time, whether the close succeeds or fails.
        const lxw_error error = workbook_close(wb_.release());
        if (error != LXW_NO_ERROR) {
            std::string reason = lxw_strerror(error);
            if (errno != 0)
                reason += std::string(" (") + std::strerror(errno) + ")";
            fail(reason);
        }
    }

private:
    [[noreturn]] void fail(const std::string& reason) const {
        throw ErroGravacaoArquivo("Não foi possível gravar o arquivo \"" + caminho_.toStdString() +
                                  "\": " + reason);
    }

    QString caminho_;
    std::string tmpdir_;
    Workbook wb_;
};

void firstRow(sql::Query& query) {
    // An open query is moved back to its first row, and a closed one is opened. Both writers then
    // start with the cursor on the first row.
    if (query.active())
        query.first();
    else
        query.open();
}

// The embedded engine keeps dates as day counts, so a date computed by an expression reaches us as a plain
// number. The host names every date column DATA_... (parameters P_DATA_...), so such a number is a date.
bool nomeDeData(std::string nome) {
    // The name ":p_data_emissao" becomes "DATA_EMISSAO" and counts as a date. "DATAS" and
    // "VALIDADE" do not.
    if (!nome.empty() && nome.front() == ':')
        nome.erase(0, 1);
    for (char& c : nome)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (nome.rfind("P_", 0) == 0)
        nome.erase(0, 2);
    return nome == "DATA" || nome.rfind("DATA_", 0) == 0;
}

Value::Type tipoEfetivo(const Value& v, bool colunaDeData) {
    // Only Double values in date-named columns are treated as dates. An Integer value in such a
    // column stays a number.
    if (colunaDeData && v.type() == Value::Type::Double)
        return Value::Type::DateTime;
    return v.type();
}

std::size_t caracteres(const std::string& utf8) {
    std::size_t n = 0;
    // This counts UTF-8 characters by skipping continuation bytes (10xxxxxx). For example,
    // "Relatório" is 10 bytes but 9 characters.
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

bool inteiro(double v) {
    // A whole day count is a date with no time of day. Any fraction means the value carries a
    // time.
    return v == std::floor(v);
}

// ---- typed by text --------------------------------------------------------------------------------

// The text of a number as the running locale writes it: 15 significant digits, no group separators.
// Only its length matters here, and the decimal separator is one character in every locale.
std::size_t comprimentoNumero(double v) {
    char buffer[64];
    // For example, 1234.5 gives "1234.5", a length of 6.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
    return std::size_t(result.ptr - buffer);
}

class LeitorLocal {
public:
    LeitorLocal() {
        locale_.setNumberOptions(QLocale::RejectGroupSeparator);
        // The decimal separator is kept so that a text starting with it, such as ",5", passes the
        // quick check on the first character.
        decimal_ = locale_.decimalPoint();
    }

    // A text the running locale reads as a number (no group separators), e.g. "1,5" in pt_BR.
    bool numero(const std::string& texto, double& valor) const {
        // Most texts are words: no need to ask the locale about them.
        std::size_t i = texto.find_first_not_of(' ');
        if (i == std::string::npos)
            return false;
        const char c = texto[i];
        if (!(c >= '0' && c <= '9') && c != '-' && c != '+' && QString(QLatin1Char(c)) != decimal_)
            return false;
        bool ok = false;
        // Blanks around the number are trimmed, and group separators are refused. Results that are
        // not finite are refused too.
        valor = locale_.toDouble(QString::fromUtf8(texto).trimmed(), &ok);
        return ok && std::isfinite(valor);
    }

private:
    QLocale locale_;
    QString decimal_;
};

// "d/m/yyyy" (the short date form): the day count, or false.
bool data(const std::string& texto, double& dias) {
    // The text is read as up to three numeric parts separated by '/'. Any other character, or a
    // third '/', refuses it.
    int parte[3] = {0, 0, 0};
    int digitos[3] = {0, 0, 0};
    int p = 0;
    std::size_t i = texto.find_first_not_of(' ');
    if (i == std::string::npos)
        return false;
    std::size_t fim = texto.find_last_not_of(' ') + 1;
    for (; i < fim; ++i) {
        const char c = texto[i];
        if (c >= '0' && c <= '9') {
            parte[p] = parte[p] * 10 + (c - '0');
            // A fifth digit in any part refuses the text at once.
            if (++digitos[p] > 4)
                return false;
        } else if (c == '/' && p < 2) {
            ++p;
        } else {
            return false;
        }
    }
    // Day and month need one or two digits each, and the year exactly four. "5/3/2024" passes,
    // while "05/03/24" and "5/3" fail.
    if (p != 2 || digitos[0] == 0 || digitos[0] > 2 || digitos[1] == 0 || digitos[1] > 2 || digitos[2] != 4)
        return false;
    const int dia = parte[0], mes = parte[1], ano = parte[2];
    // A date that does not exist, such as "31/2/2024", is refused by its month's length.
    if (ano < 1 || mes < 1 || mes > 12 || dia < 1 || dia > sql::daysInMonth(ano, mes))
        return false;
    dias = sql::dayCount(ano, mes, dia);
    return true;
}

} // namespace

int gravarPlanilhaPorTexto(sql::Query& query, const QString& caminho, int colunas) {
    firstRow(query);
    // colunas = 0 means every field of the query. Any other value writes only the first colunas
    // fields.
    const int n = colunas == 0 ? query.fieldCount() : colunas;
    int linhas = 0;
    gravarArquivoInteiro(caminho, [&](const QString& temporario) {
        const CNumericLocale cLocale;
        Writer wb(caminho, temporario);
        lxw_worksheet* planilha = wb.check(workbook_add_worksheet(wb.get(), "Planilha1"));
        lxw_format* formatoData = wb.check(workbook_add_format(wb.get()));
        format_set_num_format(formatoData, "dd/mm/yyyy");
        const LeitorLocal leitor;
        // The widths start at the library's default and are only ever widened.
        std::vector<double> larguras(std::size_t(std::max(n, 0)), LXW_DEF_COL_WIDTH);
        std::vector<bool> colunaDeData(larguras.size(), false);

        // Row 0 holds the field names, so data starts at row 1. r is both the sheet row and the
        // progress count.
        lxw_row_t r = 1;
        for (; !query.eof(); query.next(), ++r) {
            base::reportProgress(base::ProgressStage::Rows, int(r)); // a Cancel leaves no file
            // The names are written together with the first data row. An empty result therefore
            // gives a workbook with no header.
            if (r == 1) {
                for (int c = 0; c < n; ++c) {
                    const std::string nome = query.fieldName(c);
                    colunaDeData[c] = nomeDeData(nome);
                    const double comprimento = double(caracteres(nome));
                    // A 12-character name against the default width of about 8.4 gives a width of
                    // 15.
                    if (larguras[c] < comprimento)
                        larguras[c] = comprimento + 3;
                    wb.check(worksheet_write_string(planilha, 0, lxw_col_t(c), nome.c_str(), nullptr));
                }
            }
            for (int c = 0; c < n; ++c) {
                const Value& v = query.field(c);
                const lxw_col_t col = lxw_col_t(c);
                if (v.isNull())
                    continue; // an empty text: an empty cell, the width untouched
                const Value::Type tipo = tipoEfetivo(v, colunaDeData[c]);
                double numero = 0;
                std::size_t comprimento = 0;
                if (tipo == Value::Type::Integer || tipo == Value::Type::Double) {
                    numero = v.asDouble();
                    comprimento = comprimentoNumero(numero);
                    wb.check(worksheet_write_number(planilha, r, col, numero, nullptr));
                } else if (tipo == Value::Type::DateTime && inteiro(v.asDouble())) {
                    comprimento = 10; // dd/mm/yyyy
                    wb.check(worksheet_write_number(planilha, r, col, v.asDouble(), formatoData));
                } else {
                    // Texts (and date-times with a time of day, which are no short date) by what they read
                    // as.
                    const std::string texto =
                        tipo == Value::Type::DateTime ? sql::formatDateTime(v.asDouble()) : v.asText();
                    comprimento = caracteres(texto);
                    // Number is tried before date. A text that reads as neither is written as a
                    // string.
                    if (leitor.numero(texto, numero))
                        wb.check(worksheet_write_number(planilha, r, col, numero, nullptr));
                    else if (data(texto, numero))
                        wb.check(worksheet_write_number(planilha, r, col, numero, formatoData));
                    else
                        wb.check(worksheet_write_string(planilha, r, col, texto.c_str(), nullptr));
                }
                // Continuing the example, a 20-character value in the column widened to 15 makes
                // it 30. Later values of up to 30 characters leave it unchanged.
                if (larguras[c] < double(comprimento))
                    larguras[c] = double(comprimento) + 10;
            }
            ++linhas;
        }
        // Only widened columns are set. Columns left at the default keep the library's own width.
        for (std::size_t c = 0; c < larguras.size(); ++c)
            if (larguras[c] != LXW_DEF_COL_WIDTH)
                wb.check(worksheet_set_column(planilha, lxw_col_t(c), lxw_col_t(c), larguras[c], nullptr));
        wb.close();
    });
    // This is the number of query rows written, not counting the header.
    return linhas;
}

int gravarPlanilhaPorTipo(sql::Query& query, const QString& caminho) {
    firstRow(query);
    const int n = query.fieldCount();
    int linhas = 0;
    gravarArquivoInteiro(caminho, [&](const QString& temporario) {
        const CNumericLocale cLocale;
        Writer wb(caminho, temporario);
        lxw_worksheet* planilha = wb.check(workbook_add_worksheet(wb.get(), "Relatório"));
        wb.check(workbook_add_worksheet(wb.get(), nullptr));
        lxw_format* formatoData = wb.check(workbook_add_format(wb.get()));
        format_set_num_format(formatoData, "dd/mm/yyyy");
        lxw_format* formatoDataHora = wb.check(workbook_add_format(wb.get()));
        format_set_num_format(formatoDataHora, "dd/mm/yyyy hh:mm:ss");

        // The kind of a field is the kind of its values; until a field shows a value, a null in it cannot be
        // written (0 for numbers and dates, nothing for texts). Such rows wait, a bounded number of them.
        enum class Tipo { Desconhecido, Numero, Data, Texto };
        // A column's kind is fixed by its first non-null value. The kind only decides how that
        // column's later nulls are written, because each value is still written by its own type.
        std::vector<Tipo> tipos(std::size_t(n), Tipo::Desconhecido);
        std::vector<bool> colunaDeData(std::size_t(n), false);
        for (int c = 0; c < n; ++c) {
            const std::string nome = query.fieldName(c);
            colunaDeData[c] = nomeDeData(nome);
            wb.check(worksheet_write_string(planilha, 0, lxw_col_t(c), nome.c_str(), nullptr));
        }
        auto tipoDe = [](Value::Type t) {
            switch (t) {
            case Value::Type::Integer:
            case Value::Type::Double:
                return Tipo::Numero;
            case Value::Type::DateTime:
                return Tipo::Data;
            case Value::Type::Null:
                return Tipo::Desconhecido;
            default:
                return Tipo::Texto;
            }
        };
        lxw_row_t r = 1;
        // escreve writes at the current r. Each caller advances r once the whole row is written.
        auto escreve = [&](const Value& v, int c) {
            const lxw_col_t col = lxw_col_t(c);
            if (v.isNull()) {
                // A null becomes 0 in a number column and 0 with the date format in a date column.
                // In text or still-unknown columns the cell is left empty.
                if (tipos[c] == Tipo::Numero)
                    wb.check(worksheet_write_number(planilha, r, col, 0.0, nullptr));
                else if (tipos[c] == Tipo::Data)
                    wb.check(worksheet_write_number(planilha, r, col, 0.0, formatoData));
                return;
            }
            switch (tipoEfetivo(v, colunaDeData[c])) {
            case Value::Type::Integer:
            case Value::Type::Double:
                wb.check(worksheet_write_number(planilha, r, col, v.asDouble(), nullptr));
                break;
            case Value::Type::DateTime: {
                const double dias = v.asDouble();
                wb.check(worksheet_write_number(planilha, r, col, dias,
                                                inteiro(dias) ? formatoData : formatoDataHora));
                break;
            }
            default:
                wb.check(worksheet_write_string(planilha, r, col, v.asText().c_str(), nullptr));
                break;
            }
        };
        // At most 4096 rows wait. When that many are held, they are all written, and any null
        // still in an unknown column becomes an empty cell.
        constexpr std::size_t kMaxEspera = 4096;
        std::deque<std::vector<Value>> espera;
        auto podeEscrever = [&](const std::vector<Value>& linha) {
            for (int c = 0; c < n; ++c)
                if (linha[c].isNull() && tipos[c] == Tipo::Desconhecido)
                    return false;
            return true;
        };
        auto escreveEspera = [&](bool tudo) {
            while (!espera.empty() && (tudo || podeEscrever(espera.front()))) {
                for (int c = 0; c < n; ++c)
                    escreve(espera.front()[c], c);
                espera.pop_front();
                ++r;
            }
        };
        for (; !query.eof(); query.next(), ++linhas) {
            // While any row is waiting, each new row waits behind it. This keeps the rows in
            // order, as constant-memory mode requires.
            bool esperar = !espera.empty();
            for (int c = 0; c < n; ++c) {
                const Value& v = query.field(c);
                if (tipos[c] == Tipo::Desconhecido)
                    tipos[c] = tipoDe(tipoEfetivo(v, colunaDeData[c]));
                esperar = esperar || (v.isNull() && tipos[c] == Tipo::Desconhecido);
            }
            if (!esperar) {
                for (int c = 0; c < n; ++c)
                    escreve(query.field(c), c);
                ++r;
                continue;
            }
            std::vector<Value> linha;
            linha.reserve(std::size_t(n));
            for (int c = 0; c < n; ++c)
                linha.push_back(query.field(c));
            espera.push_back(std::move(linha));
            // Each new row may let the rows at the front be written. Writing stops at the first
            // row that still has a null in an unknown column, unless the bound is reached.
            escreveEspera(espera.size() >= kMaxEspera);
        }
        escreveEspera(true); // fields that never showed a value are texts: their nulls stay empty
        wb.close();
    });
    // Every query row is written, either at once or from the queue, so this count equals the
    // number of data rows in the sheet.
    return linhas;
}

void gravarPdf(report::ReportEngine& report, const QString& caminho) {
    // the PDF writer puts its file in place whole by itself (platform/files)
    try {
        // A file error is rethrown as ErroGravacaoArquivo with the same message. Callers then see
        // one error type for every format.
        report::writePdf(report, caminho);
    } catch (const files::FileError& e) {
        throw ErroGravacaoArquivo(e.what());
    }
}

} // namespace est03::forms
