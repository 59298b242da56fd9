#include "forms/spreadsheet/workbook_exports.h"

#include "platform/base/day_count.h"
#include "platform/base/run_progress.h"
#include "platform/report/output_devices.h"
#include "platform/spreadsheet/query_sheet.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/sql/query.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace est03::forms {
namespace {

using sql::Value;

constexpr double kLarguraPadrao = 8.43; // the spreadsheet's default column width

void firstRow(sql::Query& query) {
    if (query.active())
        query.first();
    else
        query.open();
}

// The embedded engine keeps dates as day counts, so a date computed by an expression reaches us as a plain
// number. The host names every date column DATA_... (parameters P_DATA_...), so such a number is a date.
bool nomeDeData(std::string nome) {
    if (!nome.empty() && nome.front() == ':')
        nome.erase(0, 1);
    for (char& c : nome)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (nome.rfind("P_", 0) == 0)
        nome.erase(0, 2);
    return nome == "DATA" || nome.rfind("DATA_", 0) == 0;
}

std::size_t caracteres(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

bool inteiro(double v) {
    return v == std::floor(v);
}

// ---- typed by text --------------------------------------------------------------------------------

// The text of a number as the running locale writes it: 15 significant digits, no group separators.
// Only its length matters here, and the decimal separator is one character in every locale.
std::size_t comprimentoNumero(double v) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
    return std::size_t(result.ptr - buffer);
}

class LeitorLocal {
public:
    LeitorLocal() {
        locale_.setNumberOptions(QLocale::RejectGroupSeparator);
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
        valor = locale_.toDouble(QString::fromUtf8(texto).trimmed(), &ok);
        return ok && std::isfinite(valor);
    }

private:
    QLocale locale_;
    QString decimal_;
};

// "d/m/yyyy" (the short date form): the day count, or false.
bool data(const std::string& texto, double& dias) {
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
            if (++digitos[p] > 4)
                return false;
        } else if (c == '/' && p < 2) {
            ++p;
        } else {
            return false;
        }
    }
    if (p != 2 || digitos[0] == 0 || digitos[0] > 2 || digitos[1] == 0 || digitos[1] > 2 || digitos[2] != 4)
        return false;
    const int dia = parte[0], mes = parte[1], ano = parte[2];
    if (ano < 1 || mes < 1 || mes > 12 || dia < 1 || dia > base::daysInMonth(ano, mes))
        return false;
    dias = base::dayCount(ano, mes, dia);
    return true;
}

} // namespace

int gravarPlanilhaPorTexto(sql::Query& query, const QString& caminho, int colunas) {
    firstRow(query);
    const int n = colunas == 0 ? query.fieldCount() : colunas;
    spreadsheet::Workbook livro(caminho, spreadsheet::FileFormat::Xlsx);
    spreadsheet::Sheet& planilha = livro.addSheet("Planilha1");
    const LeitorLocal leitor;
    std::vector<double> larguras(std::size_t(std::max(n, 0)), kLarguraPadrao);
    std::vector<bool> colunaDeData(larguras.size(), false);
    std::vector<spreadsheet::Cell> linha(larguras.size());

    int linhas = 0;
    for (; !query.eof(); query.next()) {
        base::reportProgress(base::ProgressStage::Rows, linhas + 1); // a Cancel leaves no file
        if (linhas == 0) {
            for (int c = 0; c < n; ++c) {
                const std::string nome = query.fieldName(c);
                colunaDeData[c] = nomeDeData(nome);
                const double comprimento = double(caracteres(nome));
                if (larguras[c] < comprimento)
                    larguras[c] = comprimento + 3;
                linha[c].setText(nome);
            }
            planilha.addRow(linha);
        }
        for (int c = 0; c < n; ++c) {
            const Value& v = query.field(c);
            spreadsheet::Cell& celula = linha[c];
            if (v.isNull()) {
                celula.setEmpty(); // an empty text: an empty cell, the width untouched
                continue;
            }
            const bool dataHora =
                v.type() == Value::Type::DateTime || (colunaDeData[c] && v.type() == Value::Type::Double);
            const bool numero =
                !dataHora && (v.type() == Value::Type::Integer || v.type() == Value::Type::Double);
            double lido = 0;
            std::size_t comprimento = 0;
            if (numero) {
                lido = v.asDouble();
                comprimento = comprimentoNumero(lido);
                celula.setNumber(lido);
            } else if (dataHora && inteiro(v.asDouble())) {
                comprimento = 10; // dd/mm/yyyy
                celula.setDate(v.asDouble());
            } else {
                // Texts (and date-times with a time of day, which are no short date) by what they read as.
                const std::string texto = dataHora ? base::formatDateTime(v.asDouble()) : v.asText();
                comprimento = caracteres(texto);
                if (leitor.numero(texto, lido))
                    celula.setNumber(lido);
                else if (data(texto, lido))
                    celula.setDate(lido);
                else
                    celula.setText(texto);
            }
            if (larguras[c] < double(comprimento))
                larguras[c] = double(comprimento) + 10;
        }
        planilha.addRow(linha);
        ++linhas;
    }
    for (std::size_t c = 0; c < larguras.size(); ++c)
        if (larguras[c] != kLarguraPadrao)
            planilha.setColumnWidth(int(c), larguras[c]);
    livro.close();
    return linhas;
}

int gravarPlanilhaPorTipo(sql::Query& query, const QString& caminho) {
    return spreadsheet::writeQuery(query, caminho, spreadsheet::FileFormat::Xlsx, nomeDeData);
}

void gravarPdf(report::ReportEngine& report, const QString& caminho) {
    report::writePdf(report, caminho); // puts its file in place whole by itself (platform/files)
}

} // namespace est03::forms
