// The stock report run (Imprime_Visualiza without its widgets): the checks of the filter set, the run
// state and key lists, the base-date stock, the break's master query and the hand-over to an output.
// The filter screen and `est03 report` both drive it, each with its own UserInteraction and output.
#pragma once

#include <string>
#include <vector>

#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/quebras_estoque.h"
#include "reports/stock/user_interaction.h"

namespace est03::stock {

class ConsultasEstoque;

// Messages of the run, shown exactly so.
namespace mensagens {
inline constexpr const char* kMixObrigatorio =
    "ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique.";
inline constexpr const char* kQuebraAbateSoTendal =
    "ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal.";
inline constexpr const char* kPeriodoProducaoInvalido = "Período de Produção inválido!";
inline constexpr const char* kPeriodoEmbalagemInvalido = "Período de Embalagem inválido!";
inline constexpr const char* kDiasInicialObrigatorio =
    "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.";
inline constexpr const char* kDiasFinalObrigatorio =
    "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.";
inline constexpr const char* kDiasFinalMenor =
    "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque "
    "Inicial. Por favor verifique.";
inline constexpr const char* kDataBaseNaoPermitida =
    "OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas "
    "expedidas ou canceladas sem registro no campo data movimentação saída";
inline constexpr const char* kSemDadosNomenclatura = "Não existe dados para Impressão";
inline constexpr const char* kSemDadosCamaraEndereco =
    "Atenção! Para os parâmetros informados não existe dados para ser impresso!";
// A standby (a read-only copy of the database) stopped the report's reading, and the second attempt
// was stopped too or could not be made.
inline constexpr const char* kConflitoRecuperacao =
    "O relatório não foi gerado: o servidor réplica em que ele lia os dados interrompeu a leitura, porque "
    "precisava aplicar alterações vindas do servidor principal (conflito com a recuperação), e a nova "
    "tentativa também foi interrompida ou não pôde ser feita. Tente de novo mais tarde. O administrador do "
    "banco de dados pode evitar isso na réplica ligando hot_standby_feedback ou aumentando "
    "max_standby_streaming_delay.";
} // namespace mensagens

// What the run hands to its output once the master query of the break is open.
struct RelatorioPronto {
    const TFiltroEstoque& filtro;
    const TEstadoExecucao& estado;
    ConsultasEstoque& consultas;
    sql::Query& mestre;
};

// The last step of the run: a PDF or spreadsheet file (estoque_saidas.h), the preview window or printer
// of whoever drives the run (screen, command line), or a test's own.
class SaidaRelatorio {
public:
    virtual ~SaidaRelatorio() = default;
    virtual void emitir(const RelatorioPronto& pronto) = 0;
};

enum class FimExecucao {
    Emitido,     // the output ran
    Interrompido // a check showed its message (or the break is out of range) and the run ended
};

// The run. Writes back into the filter set what the screen shows afterwards: DiasEstoqueFim (from the
// production period) and CodigoAlmoxarifado ("0" for an empty or unreadable warehouse in base-date
// mode). Database and conversion errors are thrown. When a standby ends the reading for a conflict with
// recovery, the reading starts once more from its beginning (the connection opened again if the server
// closed it and it can be); a second conflict throws sql::DatabaseError with kConflitoRecuperacao. The
// output gets nothing of a reading that did not finish (files appear whole or not at all).
FimExecucao executarRelatorioEstoque(TFiltroEstoque& filtro, TEstadoExecucao& estado,
                                     ConsultasEstoque& consultas, UserInteraction& ui, SaidaRelatorio& saida);

// The statement texts the run sends itself.
std::vector<std::string> blocoGeracaoDataBase();
std::vector<std::string> consultaConsistenciaDataBase();

} // namespace est03::stock
