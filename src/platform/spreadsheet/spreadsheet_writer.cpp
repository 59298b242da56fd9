#include "platform/spreadsheet/spreadsheet_writer.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <memory>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include "platform/base/run_progress.h"
#include "platform/files/atomic_file.h"
#include "platform/files/c_locale_scope.h"
#include "platform/files/file_error.h"
#include "platform/sql/day_count.h"
#include "platform/sql/query.h"

namespace est03::spreadsheet {

namespace {

using sql::Value;

struct Tabela {
    std::vector<std::string> nomes;
    std::vector<Value::Type> tipos; // the kind of the first non-null value of each column
    std::vector<std::vector<Value>> linhas;
};

// The embedded engine keeps dates as day counts, so a date computed by an expression (DECODE, MIN, a
// bound date echoed as a column) reaches us as a plain number: only the caller knows that such a column
// is a date.
bool isDateColumn(const std::string& nome, const std::vector<std::string>& dateColumns) {
    return std::any_of(dateColumns.begin(), dateColumns.end(), [&](const std::string& c) {
        return c.size() == nome.size() && std::equal(c.begin(), c.end(), nome.begin(), [](char a, char b) {
                   return std::toupper(static_cast<unsigned char>(a)) ==
                          std::toupper(static_cast<unsigned char>(b));
               });
    });
}

void markDateColumns(Tabela& t, const std::vector<std::string>& dateColumns) {
    for (size_t c = 0; c < t.nomes.size(); ++c) {
        if (t.tipos[c] != Value::Type::Double || !isDateColumn(t.nomes[c], dateColumns))
            continue;
        bool todosNumeros = true;
        for (const auto& linha : t.linhas)
            todosNumeros = todosNumeros && (linha[c].isNull() || linha[c].type() == Value::Type::Double);
        if (!todosNumeros)
            continue;
        t.tipos[c] = Value::Type::DateTime;
        for (auto& linha : t.linhas)
            if (!linha[c].isNull())
                linha[c] = Value::dateTime(linha[c].asDouble());
    }
}

Tabela lerTabela(sql::Query& query, const std::vector<std::string>& dateColumns) {
    Tabela t;
    if (!query.active())
        query.open();
    else
        query.first();
    const int n = query.fieldCount();
    t.tipos.assign(n, Value::Type::Null);
    for (int c = 0; c < n; ++c)
        t.nomes.push_back(query.fieldName(c));
    for (; !query.eof(); query.next()) {
        std::vector<Value> linha;
        linha.reserve(n);
        for (int c = 0; c < n; ++c) {
            const Value& v = query.field(c);
            if (t.tipos[c] == Value::Type::Null && !v.isNull())
                t.tipos[c] = v.type();
            linha.push_back(v);
        }
        t.linhas.push_back(std::move(linha));
        base::reportProgress(base::ProgressStage::Rows, int(t.linhas.size()));
    }
    markDateColumns(t, dateColumns);
    return t;
}

bool numerico(Value::Type t) {
    return t == Value::Type::Integer || t == Value::Type::Double;
}

// A workbook abandoned on an error is freed without being written (workbook_close would write it).
struct LiberaWorkbook {
    void operator()(lxw_workbook* wb) const { lxw_workbook_free(wb); }
};

std::string textoCsv(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Blob:
    case Value::Type::List: // bound only, never read back
        return {};
    case Value::Type::Integer:
        return std::to_string(v.asInteger());
    case Value::Type::Double: {
        // to_chars never looks at the locale: a full stop whatever the user's settings.
        char buf[40];
        const auto fim = std::to_chars(buf, buf + sizeof buf, v.asDouble(), std::chars_format::general, 15);
        return std::string(buf, fim.ptr);
    }
    case Value::Type::DateTime:
        return sql::formatDateTime(v.asDateTime());
    case Value::Type::Text:
        return v.asText();
    }
    return {};
}

std::string campoCsv(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + '"';
}

} // namespace

int writeXlsx(sql::Query& query, const QString& path, const std::vector<std::string>& dateColumns) {
    const Tabela t = lerTabela(query, dateColumns);
    const std::string nome = path.toStdString();
    try {
        files::AtomicFile arquivo(QFile::encodeName(path).toStdString());
        // The library prints each number cell with the C library's printf, which follows the process
        // locale (set from the environment by Qt): under pt_BR "18.066" would become "18,066".
        files::CLocaleScope pontoDecimal;
        std::unique_ptr<lxw_workbook, LiberaWorkbook> wb(workbook_new(arquivo.path().c_str()));
        if (!wb)
            throw SpreadsheetError("cannot write " + nome + ": out of memory");
        auto verifica = [&](lxw_error erro) {
            if (erro != LXW_NO_ERROR)
                throw SpreadsheetError("cannot write " + nome + ": " + lxw_strerror(erro));
        };
        lxw_worksheet* planilha = workbook_add_worksheet(wb.get(), "Relatório");
        if (!planilha || !workbook_add_worksheet(wb.get(), nullptr))
            verifica(LXW_ERROR_MEMORY_MALLOC_FAILED);
        lxw_format* formatoData = workbook_add_format(wb.get());
        format_set_num_format(formatoData, "dd/mm/yyyy hh:mm:ss");

        for (std::size_t c = 0; c < t.nomes.size(); ++c)
            verifica(worksheet_write_string(planilha, 0, lxw_col_t(c), t.nomes[c].c_str(), nullptr));
        lxw_row_t r = 1;
        for (const auto& linha : t.linhas) {
            for (std::size_t c = 0; c < linha.size(); ++c) {
                const Value& v = linha[c];
                const Value::Type tipo = v.isNull() ? t.tipos[c] : v.type();
                const lxw_col_t col = lxw_col_t(c);
                if (numerico(tipo)) {
                    verifica(
                        worksheet_write_number(planilha, r, col, v.isNull() ? 0.0 : v.asDouble(), nullptr));
                } else if (tipo == Value::Type::DateTime) {
                    verifica(worksheet_write_number(planilha, r, col, v.isNull() ? 0.0 : v.asDateTime(),
                                                    formatoData));
                } else if (tipo == Value::Type::Text && !v.isNull()) {
                    verifica(worksheet_write_string(planilha, r, col, v.asText().c_str(), nullptr));
                }
            }
            ++r;
        }
        // The whole file is written here.
        errno = 0;
        const lxw_error erro = workbook_close(wb.release());
        if (erro != LXW_NO_ERROR) {
            // The library says that a file operation failed but not why; the system's reason is still
            // in errno when the disk was full or a limit was reached.
            if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EIO)
                arquivo.fail(errno);
            verifica(erro);
        }
        arquivo.commit();
    } catch (const files::FileError& e) {
        throw SpreadsheetError(e.what());
    }
    return int(t.linhas.size());
}

int writeCsv(sql::Query& query, const QString& path, const std::vector<std::string>& dateColumns) {
    const Tabela t = lerTabela(query, dateColumns);
    std::string texto;
    auto linha = [&](const std::vector<std::string>& campos) {
        for (std::size_t c = 0; c < campos.size(); ++c) {
            if (c)
                texto += ',';
            texto += campoCsv(campos[c]);
        }
        texto += "\r\n";
    };
    linha(t.nomes);
    for (const auto& l : t.linhas) {
        std::vector<std::string> campos;
        campos.reserve(l.size());
        for (const Value& v : l)
            campos.push_back(textoCsv(v));
        linha(campos);
    }
    try {
        files::AtomicFile arquivo(QFile::encodeName(path).toStdString());
        arquivo.write(texto);
        arquivo.commit();
    } catch (const files::FileError& e) {
        throw SpreadsheetError(e.what());
    }
    return int(t.linhas.size());
}

} // namespace est03::spreadsheet
