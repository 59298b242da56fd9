// `est03 report`'s options: the usage text, the parsing and the checks made before anything is opened.
#include "tools/report_command.h"

#include <QCommandLineParser>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/utf8_text.h"
#include "platform/report/date_time.h"
#include "platform/sql/connection_text.h"
#include "reports/stock/quebras_estoque.h"
#include "reports/stock/screen/saidas_janela.h"

namespace est03::tools {

namespace {

using stock::TFiltroEstoque;

// A value the user typed, as a message shows it: an escape sequence in it must not act on the terminal.
std::string eco(const std::string& texto) {
    // The quotes make an empty or space-only value visible in the message, as in ''.
    return "'" + base::printable(texto) + "'";
}

// Parses the whole of texto as a base-10 integer and checks it lies in [min, max]; any failure
// becomes one std::invalid_argument naming the option, the range and the typed text. Callers that
// store an int narrow the returned 64-bit value themselves, which their ranges keep lossless.
std::int64_t inteiro(const std::string& opcao, const std::string& texto, std::int64_t min, std::int64_t max) {
    std::size_t usados = 0;
    long long v = 0;
    try {
        // std::stoll throws when no digits start the text and when the number does not fit a long
        // long; usados receives how many characters it consumed.
        v = std::stoll(texto, &usados);
    } catch (const std::exception&) {
        // Zeroing usados makes the size comparison below fail for any non-empty text, so an
        // overflow or a non-number falls into the same range message instead of escaping as a
        // library exception.
        usados = 0;
    }
    // All of the text must be consumed, so trailing junk is refused: for "12a", stoll reads 12 but
    // usados is 2 against a size of 3, and the error is thrown.
    if (texto.empty() || usados != texto.size() || v < min || v > max)
        throw std::invalid_argument(opcao + " expects a whole number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", got " + eco(texto));
    return v;
}

// Code fields: a whole number, from 0 (all) up; -1 where the screen gives it a meaning ("none").
std::string codigo(const std::string& opcao, const std::string& texto, std::int64_t min = 0) {
    // The number is checked only for its range and the text is returned as typed, so "007" reaches
    // the filter as "007"; the filter's code fields are strings. The default lower bound 0 refuses
    // -1, and callers pass -1 where the screen accepts it.
    inteiro(opcao, texto, min, 999999999999LL);
    return texto;
}

// Reads a date typed as dd/mm/yyyy, optionally followed by hh:nn when comHora is set, and converts
// it to the report's day count. Surrounding spaces are trimmed first.
double data(const std::string& opcao, const std::string& texto, bool comHora) {
    QDateTime dt;
    const QString t = QString::fromStdString(texto).trimmed();
    if (comHora)
        dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm"));
    // Reached whenever the date-and-time form was not tried or did not match. A bare date is then
    // taken at 00:00, so --data-base accepts "dd/mm/yyyy" as well as the full moment.
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid())
        throw std::invalid_argument(opcao + " expects " + (comHora ? "\"dd/mm/yyyy hh:nn\"" : "dd/mm/yyyy") +
                                    ", got " + eco(texto));
    // The value is the fractional day count from daysFromDateTime, so a time of day becomes the
    // fraction after the whole days.
    return report::daysFromDateTime(dt);
}

// Splits "INI,FIM" at its single comma: no comma, or a second one as in "1,2,3", is refused.
// Either side may be empty, and the caller decides whether that is acceptable; data() refuses it,
// --dias-estoque stores it as it is.
std::pair<std::string, std::string> par(const std::string& opcao, const std::string& texto) {
    const auto virgula = texto.find(',');
    if (virgula == std::string::npos || texto.find(',', virgula + 1) != std::string::npos)
        throw std::invalid_argument(opcao + " expects two values separated by a comma, got " + eco(texto));
    return {texto.substr(0, virgula), texto.substr(virgula + 1)};
}

// The options of `est03 report`, by name (without the dashes), as the parser knows them.
struct Opcao {
    const char* nome;
    bool valor;         // takes a value
    bool repetivel;     // a value option that may be given more than once (a list)
    const char* oposta; // the flag that says the opposite, if any
};
// The registration table and the per-option checks in analisar both walk this list. Each no- flag
// has an entry of its own so the parser knows it, while only the positive flag names it in oposta,
// so each contradiction is tested once.
const Opcao kOpcoes[] = {
    {"db", true, false, nullptr},
    {"pdf", true, false, nullptr},
    {"csv", true, false, nullptr},
    {"xlsx", true, false, nullptr},
    {"planilha", true, false, nullptr},
    {"graficos", false, false, nullptr},
    {"print", false, false, nullptr},
    {"preview", false, false, nullptr},
    {"quebra", true, false, nullptr},
    {"tipo-relatorio", true, false, nullptr},
    {"ordenacao", true, false, nullptr},
    {"codigo-empresa", true, false, nullptr},
    {"codigo-almoxarifado", true, false, nullptr},
    {"codigo-linha", true, false, nullptr},
    {"codigo-camara", true, false, nullptr},
    {"contrato", true, false, nullptr},
    {"id-tipo-conservacao", true, false, nullptr},
    {"codigo-produto", true, false, nullptr},
    {"mix-produto", true, false, nullptr},
    {"sif", true, true, nullptr},
    {"especie-movimento", true, true, nullptr},
    {"lote-abate", true, true, nullptr},
    {"tendal", false, false, "no-tendal"},
    {"desossa", false, false, "no-desossa"},
    {"miudos", false, false, "no-miudos"},
    {"sub-produto", false, false, "no-sub-produto"},
    {"no-tendal", false, false, nullptr},
    {"no-desossa", false, false, nullptr},
    {"no-miudos", false, false, nullptr},
    {"no-sub-produto", false, false, nullptr},
    {"data-base", true, false, nullptr},
    {"producao", true, false, nullptr},
    {"embalagem", true, false, nullptr},
    {"dias-estoque", true, false, nullptr},
    {"somente-disponivel-venda", false, false, nullptr},
    {"producao-bloqueada", true, false, nullptr},
    {"agrupar-enderecadas", false, false, nullptr},
    {"endereco", true, false, nullptr},
    {"rua", true, false, nullptr},
    {"coluna", true, false, nullptr},
    {"nivel", true, false, nullptr},
    {"apto", true, false, nullptr},
    {"language", true, false, nullptr},
    {"timings", false, false, nullptr},
    {"help", false, false, nullptr},
};

// Parses with Qt's parser, so that whatever follows an option that takes a value is its value
// ("--rua --help" gives the street "--help", which is then refused below, not the help).
void analisar(QCommandLineParser& parser, const std::vector<std::string>& args) {
    // With this mode a single dash followed by a word is a long option, so "-db x" means "--db x"
    // and is not split into single-letter flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Options after a stray word are still parsed, so the positional check below reports the stray
    // word wherever it stands.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const Opcao& o : kOpcoes) {
        QStringList nomes{QString::fromLatin1(o.nome)};
        // Only help gets a one-letter alias, -h.
        if (std::string(o.nome) == "help")
            nomes.prepend(QStringLiteral("h"));
        // The descriptions stay empty because reportUsage, not the parser, prints the help text.
        parser.addOption(o.valor ? QCommandLineOption(nomes, QString(), QStringLiteral("value"))
                                 : QCommandLineOption(nomes));
    }
    // QCommandLineParser::parse skips the first element as the program name, so the command's name
    // is put in front of the real arguments.
    QStringList lista{QStringLiteral("est03 report")};
    for (const std::string& a : args)
        lista << QString::fromStdString(a);
    // Parsing fails on an unknown option or on a value option given last with nothing after it; an
    // unknown name is reported in preference to the parser's own text.
    if (!parser.parse(lista)) {
        const QStringList desconhecidas = parser.unknownOptionNames();
        if (!desconhecidas.isEmpty()) {
            const QString nome = desconhecidas.first();
            // A one-character name came from a single dash and is echoed with one; with the
            // long-option mode above, "-xyz" is reported as "--xyz".
            throw std::invalid_argument("unknown option " +
                                        eco(std::string(nome.size() == 1 ? "-" : "--") + nome.toStdString()));
        }
        throw std::invalid_argument(parser.errorText().toStdString());
    }
    // The command accepts no bare words at all.
    if (!parser.positionalArguments().isEmpty())
        throw std::invalid_argument("unexpected argument " +
                                    eco(parser.positionalArguments().first().toStdString()));
    for (const Opcao& o : kOpcoes) {
        const QString nome = QString::fromLatin1(o.nome);
        const std::string opcao = std::string("--") + o.nome;
        if (o.valor) {
            // values() returns one entry per occurrence, so a second --db is refused here rather
            // than silently replacing the first.
            const QStringList valores = parser.values(nome);
            if (valores.size() > 1 && !o.repetivel)
                throw std::invalid_argument(opcao + " is given more than once");
            // A value that is itself an option means the value was left out.
            for (const QString& v : valores)
                if (v.startsWith(QLatin1String("--")))
                    throw std::invalid_argument(opcao + " needs a value, got the option " +
                                                eco(v.toStdString()));
        } else if (o.oposta && parser.isSet(nome) && parser.isSet(QString::fromLatin1(o.oposta))) {
            throw std::invalid_argument(opcao + " and --" + o.oposta + " contradict each other");
        }
    }
}

} // namespace

// Prints the fixed usage text to out, then one line for each entry of the break table with its
// number and label, so the list of breaks follows that table.
void reportUsage(std::FILE* out) {
    // One option a line, its text from column 38 and continued there: est03(1) is made from this text.
    std::fprintf(
        out,
        "Command report:\n"
        "  est03 report --db FILE|postgresql://... [filter options] --pdf|--csv|--xlsx OUT | --print |\n"
        "  --preview\n"
        "  runs the stock report without a window; the defaults are the filter screen's.\n"
        "\n"
        "Options of report:\n"
        "      --db FILE|URI                  host database (est03 make-db): a file, or a PostgreSQL\n"
        "                                     database (URI or libpq keywords; the password from\n"
        "                                     PGPASSFILE / ~/.pgpass or a service file)\n"
        "      --pdf OUT                      write the report as a PDF file\n"
        "      --csv OUT, --xlsx OUT          write the break's master rows as CSV or a workbook\n"
        "      --planilha OUT                 write the report as printed as a workbook: groups and\n"
        "                                     totals, the boxes of the analytic listing, the filters\n"
        "                                     and the charts\n"
        "      --graficos                     start the report with the chart page (Resumo gráfico)\n"
        "      --print                        print on the default printer\n"
        "      --preview                      open the preview window (needs a display)\n"
        "      --quebra 0..16                 break (default 0, por Linha de Produto; the list below)\n"
        "      --tipo-relatorio 0|1           0 Analítico, 1 Sintético (default 1)\n"
        "      --ordenacao 0|1                0 Ordem Código (default), 1 Ordem Alfabética\n"
        "      --codigo-empresa N             company (default 0, all)\n"
        "      --codigo-almoxarifado N        warehouse (default: the company's default warehouse, as the\n"
        "                                     filter screen starts; 0 all warehouses)\n"
        "      --codigo-linha N               product line (default 0, all)\n"
        "      --codigo-camara N              chamber (0 all, -1 boxes in no chamber)\n"
        "      --contrato N                   sales contract (0 all, -1 boxes bound to none)\n"
        "      --id-tipo-conservacao N        conservation type (default 0, all)\n"
        "      --codigo-produto N             product (default 0, all)\n"
        "      --mix-produto ID               restrict to the products of a mix\n"
        "      --sif CODE                     SIF code (repeatable)\n"
        "      --especie-movimento CODE       movement kind (repeatable)\n"
        "      --lote-abate N                 boxes cut from the slaughter lot numbered N of the company\n"
        "                                     (else of the session's company); repeatable\n"
        "      --tendal, --no-tendal          carcasses in or out (in by default; out with --data-base)\n"
        "      --desossa, --no-desossa        deboned products in or out (in by default)\n"
        "      --miudos, --no-miudos          offal in or out (in by default)\n"
        "      --sub-produto, --no-sub-produto  by-products in or out (in by default)\n"
        "      --data-base MOMENT             stock as it stood at MOMENT, \"dd/mm/yyyy hh:nn\" (turns "
        "Tendal\n"
        "                                     off unless --tendal)\n"
        "      --producao INI,FIM             production period, dd/mm/yyyy,dd/mm/yyyy\n"
        "      --embalagem INI,FIM            packing period, dd/mm/yyyy,dd/mm/yyyy\n"
        "      --dias-estoque INI,FIM         days in stock (default 0,9999)\n"
        "      --somente-disponivel-venda     only chambers available for sale\n"
        "      --producao-bloqueada 0|1|2     0 list, 1 do not list, 2 only blocked production\n"
        "      --agrupar-enderecadas          analytic listing: addressed boxes apart\n"
        "      --endereco N                   chamber address search code (break 14)\n"
        "      --rua T, --coluna T            street and column of a structured address (break 14)\n"
        "      --nivel T, --apto T            level and apartment of a structured address (break 14)\n"
        "      --language 1|2|3               1 Portuguese (default), 2 Spanish, 3 English\n"
        "      --timings                      print where the time went\n"
        "      -h, --help                     this text\n"
        "\n"
        "  A value follows its option (--rua X or --rua=X); an option given twice is an error, except the\n"
        "  repeatable ones. Like the filter screen, a run starts on the company's default warehouse.\n"
        "\n"
        "Breaks (--quebra N):\n");
    // Each break is printed as its number, right-aligned in two columns, followed by its label.
    for (const stock::QuebraEstoque& q : stock::quebrasEstoque())
        std::fprintf(out, "  %2d  %s\n", q.quebra, q.item);
}

// Runs the complete parse and its checks, so a malformed command line throws even when --help is
// present, and "--rua --help" is a bad street value, not a request for help.
bool pedeAjuda(const std::vector<std::string>& args) {
    QCommandLineParser parser;
    analisar(parser, args);
    return parser.isSet(QStringLiteral("help"));
}

// Parses args and copies each option that is present into a fresh OpcoesRelatorio and its stock
// filter; the defaults of those types stay for absent options. The cross-option rules (database,
// output, product kinds, addresses) run only once every value has been read and validated, and any
// violation is thrown as std::invalid_argument.
OpcoesRelatorio lerOpcoesRelatorio(const std::vector<std::string>& args) {
    QCommandLineParser parser;
    analisar(parser, args);
    auto tem = [&](const char* nome) { return parser.isSet(QString::fromLatin1(nome)); };
    // value() gives the last occurrence, which is the only one for every option analisar lets
    // through once.
    auto valor = [&](const char* nome) { return parser.value(QString::fromLatin1(nome)).toStdString(); };
    auto valores = [&](const char* nome) {
        std::vector<std::string> v;
        for (const QString& s : parser.values(QString::fromLatin1(nome)))
            v.push_back(s.toStdString());
        return v;
    };

    OpcoesRelatorio o;
    TFiltroEstoque& f = o.filtro;
    if (tem("db"))
        o.banco = valor("db");
    const std::pair<const char*, SaidaComando> saidas[] = {
        {"pdf", SaidaComando::Pdf},          {"csv", SaidaComando::Csv},
        {"xlsx", SaidaComando::Xlsx},        {"planilha", SaidaComando::Planilha},
        {"print", SaidaComando::Impressora}, {"preview", SaidaComando::Visualizacao}};
    // At most one output may be present: "--pdf a.pdf --print" finds Pdf first, then throws on
    // print because o.saida is already set.
    for (const auto& [nome, saida] : saidas) {
        if (!tem(nome))
            continue;
        if (o.saida != SaidaComando::Nenhuma)
            throw std::invalid_argument(
                "choose one output: --pdf, --csv, --xlsx, --planilha, --print or --preview");
        o.saida = saida;
        if (saida == SaidaComando::Pdf || saida == SaidaComando::Csv || saida == SaidaComando::Xlsx ||
            saida == SaidaComando::Planilha) {
            o.arquivo = valor(nome);
            // "--pdf=" is accepted by the parser with an empty value, so the empty name is refused
            // here.
            if (o.arquivo.empty())
                throw std::invalid_argument(std::string("--") + nome + " needs a file name");
        }
    }
    if (tem("quebra"))
        f.Quebra = int(inteiro("--quebra", valor("quebra"), 0, int(stock::quebrasEstoque().size()) - 1));
    if (tem("tipo-relatorio"))
        f.TipoRelatorio = int(inteiro("--tipo-relatorio", valor("tipo-relatorio"), 0, 1));
    if (tem("ordenacao"))
        f.Ordenacao = int(inteiro("--ordenacao", valor("ordenacao"), 0, 1));
    if (tem("codigo-empresa"))
        f.CodigoEmpresa = codigo("--codigo-empresa", valor("codigo-empresa"));
    // Only the option's absence keeps the company's default warehouse; an explicit
    // "--codigo-almoxarifado 0" switches it off and means all warehouses.
    o.almoxarifadoPadrao = !tem("codigo-almoxarifado");
    if (tem("codigo-almoxarifado"))
        f.CodigoAlmoxarifado = codigo("--codigo-almoxarifado", valor("codigo-almoxarifado"));
    if (tem("codigo-linha")) {
        f.CodigoLinha = valor("codigo-linha");
        // The range check proves that the text is a number, but the text itself is what is stored;
        // the length check then limits the count of digits. For "00000000001" the value 1 is in
        // range, but its 11 characters are refused.
        inteiro("--codigo-linha", f.CodigoLinha, 0, 9999999999LL);
        if (f.CodigoLinha.size() > 10) // leading zeros: the screen's field takes ten digits
            throw std::invalid_argument("--codigo-linha expects a whole number of at most 10 digits, got " +
                                        eco(f.CodigoLinha));
    }
    if (tem("codigo-camara"))
        f.CodigoCamara = codigo("--codigo-camara", valor("codigo-camara"), -1);
    if (tem("contrato"))
        f.Contrato = codigo("--contrato", valor("contrato"), -1);
    if (tem("id-tipo-conservacao"))
        f.IdTipoConservacao = codigo("--id-tipo-conservacao", valor("id-tipo-conservacao"));
    if (tem("codigo-produto"))
        f.CodigoProduto = codigo("--codigo-produto", valor("codigo-produto"));
    if (tem("mix-produto")) {
        // The mix filter is switched on only together with an ID, which must be a code of at least
        // 0.
        f.UsaMixProduto = true;
        f.IdProdutoMix = codigo("--mix-produto", valor("mix-produto"));
    }
    // These three lists are always assigned and end up empty when their option is absent.
    f.LinhasSIF = valores("sif");
    f.LinhasEspecieMovimento = valores("especie-movimento");
    f.LinhasLoteAbate = valores("lote-abate");
    // The Tendal choice is held back until --data-base is known, because its default depends on
    // it.
    std::optional<bool> tendal;
    if (tem("tendal") || tem("no-tendal"))
        tendal = tem("tendal");
    // Without either flag, the filter's own default for the kind is kept.
    if (tem("desossa") || tem("no-desossa"))
        f.Desossa = tem("desossa");
    if (tem("miudos") || tem("no-miudos"))
        f.Miudos = tem("miudos");
    if (tem("sub-produto") || tem("no-sub-produto"))
        f.SubProduto = tem("sub-produto");
    // --data-base requires the time as well as the date, but the date alone is accepted at 00:00.
    if (tem("data-base")) {
        f.UsaDataBase = true;
        f.DataBase = data("--data-base", valor("data-base"), true);
    }
    if (tem("producao")) {
        const auto [ini, fim] = par("--producao", valor("producao"));
        f.UsaPeriodoProducao = true;
        f.DataInicial = data("--producao", ini, false);
        f.DataFinal = data("--producao", fim, false);
    }
    if (tem("embalagem")) {
        const auto [ini, fim] = par("--embalagem", valor("embalagem"));
        f.UsaPeriodoEmbalagem = true;
        f.DataEmbalagemInicio = data("--embalagem", ini, false);
        f.DataEmbalagemFim = data("--embalagem", fim, false);
    }
    if (tem("dias-estoque")) {
        const auto [ini, fim] = par("--dias-estoque", valor("dias-estoque"));
        // The number of days in stock is stored as the text typed on each side of the comma.
        f.DiasEstoqueIni = ini;
        f.DiasEstoqueFim = fim;
    }
    // Plain flags are assigned on every run, so they are false when absent, whatever the filter's
    // defaults are.
    f.SomenteDisponivelVenda = tem("somente-disponivel-venda");
    if (tem("producao-bloqueada"))
        f.ProducaoBloqueada = int(inteiro("--producao-bloqueada", valor("producao-bloqueada"), 0, 2));
    f.AgruparEnderecadas = tem("agrupar-enderecadas");
    f.ResumoGrafico = tem("graficos");
    if (tem("endereco"))
        f.Endereco = codigo("--endereco", valor("endereco"));
    // estrutura records whether any part of the structured address was given, even with an empty
    // value such as "--rua=".
    bool estrutura = false;
    for (auto [nome, parte] : {std::pair{"rua", &f.Rua}, std::pair{"coluna", &f.Coluna},
                               std::pair{"nivel", &f.Nivel}, std::pair{"apto", &f.Apto}}) {
        if (tem(nome)) {
            *parte = valor(nome);
            estrutura = true;
        }
    }
    if (tem("language"))
        o.language = int(inteiro("--language", valor("language"), 1, 3));
    o.tempos = tem("timings");

    // The database is checked only after every option has been parsed, so a bad option value is
    // reported before a missing --db.
    if (o.banco.empty())
        throw std::invalid_argument("--db FILE is missing");
    try {
        // A password on the command line is visible to every user of the machine (ps, shell history).
        sql::ConnectionText(o.banco).requireNoPassword();
    } catch (const sql::ConnectionTextError& e) {
        // The connection error is rethrown as std::invalid_argument, so callers catch a single
        // exception type for every command-line error.
        throw std::invalid_argument(std::string("--db: ") + e.what());
    }
    if (o.saida == SaidaComando::Nenhuma)
        throw std::invalid_argument(
            "choose an output: --pdf, --csv, --xlsx, --planilha, --print or --preview");

    // The screen unticks Tendal when the base date is ticked, and always keeps one product kind ticked.
    f.Tendal = tendal.value_or(!f.UsaDataBase);
    // Reached only with all four product kinds off. If the user stated Tendal either way, the
    // contradiction is theirs and is refused. Otherwise Desossa is switched back on, as the screen
    // does: "--data-base X --no-desossa --no-miudos --no-sub-produto" ends with Desossa alone.
    if (!f.Tendal && !f.Desossa && !f.Miudos && !f.SubProduto) {
        if (tendal.has_value())
            throw std::invalid_argument(
                "at least one of --tendal, --desossa, --miudos, --sub-produto is needed");
        f.Desossa = true;
    }
    // The grouping of addressed boxes exists only in the analytic listing of the breaks with box lists.
    const bool porEndereco = stock::quebraEstoque(f.Quebra).porEndereco;
    // The grouping is switched off without an error when the listing is synthetic or the break is
    // an address break.
    if (f.TipoRelatorio != 0 || porEndereco)
        f.AgruparEnderecadas = false;
    // The code is compared as text with "0", its default, so any other text counts as given.
    if (!porEndereco && (estrutura || f.Endereco != "0"))
        throw std::invalid_argument("--endereco, --rua, --coluna, --nivel and --apto belong to --quebra 14");
    // The search code and the structured parts are two ways of naming an address, and only one of
    // them may be used.
    if (estrutura && f.Endereco != "0")
        throw std::invalid_argument("give either --endereco or the address parts, not both");
    return o;
}

} // namespace est03::tools
