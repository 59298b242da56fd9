// The stored routines of the host database. Bodies are Oracle SQL as the server would run them;
// per-session state goes through ORA_SESSION_SET / ORA_SESSION_GET.
#include <string>
#include <vector>

#include "host/host_database.h"
#include "host/host_schema.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace karvo::host {

namespace {

using est03::oracle_sqlite::RoutineKind;

struct Routine {
    const char* name;
    RoutineKind kind;
    std::vector<std::string> parameters;
    std::string body;
};

// Error texts of the server's message function. Technical messages carry the engine's prefixes
// ("ORA-00942: ...") or, from a PostgreSQL server, its own wording; users get a sentence in Portuguese, the
// raw text stays available to support.
const char* const kMensagemErro = R"SQL(
SELECT CASE
         WHEN :P_MENSAGEM IS NULL THEN NULL
         WHEN UPPER(:P_MENSAGEM) LIKE '%ORA-00942%'
           OR UPPER(:P_MENSAGEM) LIKE '%ORA-04043%'
           OR UPPER(:P_MENSAGEM) LIKE '%ORA-00904%'
           OR UPPER(:P_MENSAGEM) LIKE '%PLS-00201%'
           OR UPPER(:P_MENSAGEM) LIKE '%NO SUCH TABLE%'
           OR UPPER(:P_MENSAGEM) LIKE '%NO SUCH VIEW%'
           OR UPPER(:P_MENSAGEM) LIKE '%NO SUCH COLUMN%'
           OR UPPER(:P_MENSAGEM) LIKE '%NO SUCH FUNCTION%'
           OR UPPER(:P_MENSAGEM) LIKE '%NO SUCH ROUTINE%'
           OR REGEXP_LIKE(UPPER(:P_MENSAGEM), '(RELATION|COLUMN|FUNCTION|PROCEDURE|SCHEMA) .* DOES NOT EXIST')
         THEN 'Objeto não encontrado no banco de dados (tabela, visão, coluna ou rotina). Verifique a versão do banco de dados.'
         WHEN UPPER(:P_MENSAGEM) LIKE '%ORA-00001%'
           OR UPPER(:P_MENSAGEM) LIKE '%ORA-01400%'
           OR UPPER(:P_MENSAGEM) LIKE '%ORA-02290%'
           OR UPPER(:P_MENSAGEM) LIKE '%ORA-02291%'
           OR UPPER(:P_MENSAGEM) LIKE '%ORA-02292%'
           OR UPPER(:P_MENSAGEM) LIKE '%CONSTRAINT FAILED%'
           OR REGEXP_LIKE(UPPER(:P_MENSAGEM), 'VIOLATES (UNIQUE|FOREIGN KEY|NOT-NULL|CHECK) CONSTRAINT')
         THEN 'Operação não permitida: o registro viola uma restrição de integridade do banco de dados.'
         WHEN UPPER(:P_MENSAGEM) LIKE '%CONFLICT WITH RECOVERY%'
         THEN 'O servidor réplica interrompeu a leitura porque precisava aplicar alterações vindas do servidor principal (conflito com a recuperação). Tente de novo. O administrador do banco de dados pode evitar isso na réplica ligando hot_standby_feedback ou aumentando max_standby_streaming_delay.'
         WHEN UPPER(:P_MENSAGEM) LIKE '%ORA-03113%'
           OR UPPER(:P_MENSAGEM) LIKE '%ORA-03114%'
           OR UPPER(:P_MENSAGEM) LIKE '%ORA-03135%'
           OR UPPER(:P_MENSAGEM) LIKE '%ORA-12170%'
           OR UPPER(:P_MENSAGEM) LIKE '%ORA-12541%'
           OR UPPER(:P_MENSAGEM) LIKE '%NOT CONNECTED%'
           OR UPPER(:P_MENSAGEM) LIKE '%DISK I/O ERROR%'
           OR UPPER(:P_MENSAGEM) LIKE '%UNABLE TO OPEN DATABASE%'
           OR UPPER(:P_MENSAGEM) LIKE '%SERVER CLOSED THE CONNECTION%'
           OR UPPER(:P_MENSAGEM) LIKE '%NO CONNECTION TO THE SERVER%'
           OR UPPER(:P_MENSAGEM) LIKE '%TERMINATING CONNECTION%'
           OR REGEXP_LIKE(UPPER(:P_MENSAGEM), 'CONNECTION TO SERVER .* FAILED')
         THEN 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'
         ELSE TRIM(REGEXP_REPLACE(:P_MENSAGEM, '(ORA|PLS)-[0-9][0-9][0-9][0-9][0-9]: *', ''))
       END
  FROM DUAL
)SQL";

// The stock of a past moment: each label's last movement at or before the moment; a label whose
// last movement is an entry or transfer was in stock then, at that movement's place. Labels printed
// after the moment, and labels whose recorded exit came before it, cannot qualify and are skipped
// before their history is read; the two kinds that can (no exit recorded, exit after the moment) are
// read in two statements so that each finds its labels through the exit-date index.
//
// The rows go into the session's own copy of the base-date stock, whole (the label's columns with the
// place it had then): two sessions asking for different moments each read their own, and the box lists
// that reopen per product find a product's labels through the stock's own key instead of joining back
// to every label.
const char* const kEstoqueDataBaseInsert = R"SQL(
INSERT INTO KARVO.V_POSICAO_ETIQUETA_DBASE
       (ID, TIPO, TIPO_CLASSIFICACAO, CODIGO_EMPRESA, SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO,
        DESCRICAO_PRODUTO, CODIGO_MATERIAL, ID_TIPO_CONSERVACAO, PESO, QUANTIDADE, NUMERO_CAIXA,
        DATA_PRODUCAO, DATA_ETIQUETA, DATA_VALIDADE, CODIGO_ALMOXARIFADO, ID_CAMARA,
        ID_ENDERECO_ALMOXARIFADO, ID_PALLET, ID_ORDEM_VENDA, CODIGO_SIF, BLOQUEADO, CANCELADO, EXPEDIDO,
        LIBERADO_ENTRADA, LIBERADO_SAIDA, DATA_MOVIMENTACAO_SAIDA, ESPECIE_MOVIMENTO, ID_TABELA_PCP,
        ID_ITEM_TABELA_PCP, ID_LOTE_ABATE, ID_NOMENCLATURA_ABATE, ID_QUALIDADE_CARCACA,
        ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_LOTE_DEVOLUCAO, DATA_BASE)
SELECT L.ID_LOTE_ENTRADA, L.TIPO, L.TIPO_CLASSIFICACAO, L.CODIGO_EMPRESA, L.SEQUENCIAL_LINHA,
       L.SEQUENCIAL_PRODUTO, L.CODIGO_PRODUTO, L.DESCRICAO_PRODUTO, L.CODIGO_MATERIAL, L.ID_TIPO_CONSERVACAO,
       L.PESO, L.QUANTIDADE, L.NUMERO_CAIXA, L.DATA_PRODUCAO, L.DATA_ETIQUETA, L.DATA_VALIDADE,
       M.CODIGO_ALMOXARIFADO, M.ID_CAMARA, M.ID_ENDERECO_ALMOXARIFADO, M.ID_PALLET, L.ID_ORDEM_VENDA,
       L.CODIGO_SIF, L.BLOQUEADO, 0, 0, L.LIBERADO_ENTRADA, L.LIBERADO_SAIDA, L.DATA_MOVIMENTACAO_SAIDA,
       L.ESPECIE_MOVIMENTO, L.ID_TABELA_PCP, L.ID_ITEM_TABELA_PCP, L.ID_LOTE_ABATE, L.ID_NOMENCLATURA_ABATE,
       L.ID_QUALIDADE_CARCACA, L.ID_ITEM_RECEPCAO_PRODUTO, L.ID_ITEM_LOTE_DEVOLUCAO, :P_DATA_BASE
  FROM KARVO_PCP.LOTE_ENTRADA L
  JOIN KARVO_PCP.MOVIMENTACAO_LOTE_ENTRADA M ON M.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA
 WHERE L.DATA_ETIQUETA <= :P_DATA_BASE
   AND L.DATA_MOVIMENTACAO_SAIDA @SAIDA@
   AND M.DATA_MOVIMENTACAO <= :P_DATA_BASE
   AND M.TIPO_MOVIMENTACAO IN ('ENT', 'TRF')
   AND M.CODIGO_ALMOXARIFADO = DECODE(:P_CODIGO_ALMOXARIFADO, 0, M.CODIGO_ALMOXARIFADO, :P_CODIGO_ALMOXARIFADO)
   AND NOT EXISTS (SELECT 1
                     FROM KARVO_PCP.MOVIMENTACAO_LOTE_ENTRADA M2
                    WHERE M2.ID_LOTE_ENTRADA = M.ID_LOTE_ENTRADA
                      AND M2.DATA_MOVIMENTACAO <= :P_DATA_BASE
                      AND (M2.DATA_MOVIMENTACAO > M.DATA_MOVIMENTACAO
                           OR (M2.DATA_MOVIMENTACAO = M.DATA_MOVIMENTACAO
                               AND M2.ID_MOVIMENTACAO > M.ID_MOVIMENTACAO)))
)SQL";

std::string gerarEstoqueDataBase() {
    std::string body = "DELETE KARVO.V_POSICAO_ETIQUETA_DBASE";
    for (const char* saida : {"IS NULL", "> :P_DATA_BASE"}) {
        std::string insert = kEstoqueDataBaseInsert;
        insert.replace(insert.find("@SAIDA@"), 7, saida);
        body += ";\n" + insert;
    }
    // The planner's figures for the session's stock: without them it takes the stock for a million
    // rows and enters it by product from the other tables of a join instead of reading it once.
    return body + ";\nANALYZE KARVO.V_POSICAO_ETIQUETA_DBASE";
}

const std::vector<Routine>& routines() {
    static const std::vector<Routine> list = {
        {"KARVO.PKG_KARVO.SET_EMPRESA",
         RoutineKind::Procedure,
         {"P_EMPRESA"},
         "SELECT ORA_SESSION_SET('KARVO.EMPRESA', :P_EMPRESA) FROM DUAL"},
        {"KARVO.PKG_KARVO.GET_EMPRESA",
         RoutineKind::Function,
         {},
         "SELECT TO_NUMBER(ORA_SESSION_GET('KARVO.EMPRESA')) FROM DUAL"},
        {"KARVO.SET_NLS_PARAMETERS",
         RoutineKind::Procedure,
         {},
         "SELECT ORA_SESSION_SET('NLS_DATE_FORMAT', 'DD/MM/YYYY HH24:MI:SS') FROM DUAL;\n"
         "SELECT ORA_SESSION_SET('NLS_NUMERIC_CHARACTERS', ',.') FROM DUAL;\n"
         "SELECT ORA_SESSION_SET('NLS_LANGUAGE', 'BRAZILIAN PORTUGUESE') FROM DUAL"},
        {"KARVO.PKG_ERRO.MENSAGEM_ERRO", RoutineKind::Function, {"P_MENSAGEM"}, kMensagemErro},
        {"KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
         RoutineKind::Procedure,
         {},
         "INSERT INTO KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO\n"
         "       (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)\n"
         "SELECT P.CODIGO_EMPRESA, P.DATA, P.CHAVE, P.ESPECIE, P.DOCUMENTO, P.DESCRICAO_ERRO\n"
         "  FROM KARVO_FIS.CONTABILIZACAO_PENDENTE P\n"
         " WHERE P.RESOLVIDO = 0\n"
         "   AND NOT EXISTS (SELECT 1 FROM KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO I\n"
         "                    WHERE I.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND I.CHAVE = P.CHAVE\n"
         "                      AND I.ESPECIE = P.ESPECIE)"},
        {"KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
         RoutineKind::Procedure,
         {},
         "DELETE KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO"},
        {"KARVO_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE",
         RoutineKind::Procedure,
         {"P_CODIGO_ALMOXARIFADO", "P_DATA_BASE"},
         gerarEstoqueDataBase()},
        // Product codes are digits already: those skip the pattern, which the stock summaries would
        // otherwise apply to every box in stock.
        {"KARVO.SO_NUMERO",
         RoutineKind::Function,
         {"P_TEXTO"},
         "SELECT CASE WHEN LTRIM(:P_TEXTO, '0123456789') IS NULL THEN TO_CHAR(:P_TEXTO)\n"
         "            ELSE REGEXP_REPLACE(:P_TEXTO, '[^0-9]', '') END\n"
         "  FROM DUAL"},
        {"KARVO_PCP.NUMERO_REFERENCIA_CLIENTE",
         RoutineKind::Function,
         {"P_ID_ORDEM_VENDA"},
         "SELECT MAX(O.NUMERO_REFERENCIA_CLIENTE) FROM KARVO_VEN.ORDEM_VENDA O\n"
         " WHERE O.ID_ORDEM_VENDA = :P_ID_ORDEM_VENDA"},
        // Stored codes are YYMMDD + line (2) + sequence (4); companies that format them print
        // YYMMDD-LL-SSSS.
        {"KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE",
         RoutineKind::Function,
         {"P_CODIGO_EMPRESA", "P_RASTREABILIDADE"},
         "SELECT CASE\n"
         "         WHEN :P_RASTREABILIDADE IS NULL THEN NULL\n"
         "         WHEN NVL((SELECT MAX(P.FORMATA_RASTREABILIDADE) FROM KARVO_PCP.PARAMETROS P\n"
         "                    WHERE P.CODIGO_EMPRESA = :P_CODIGO_EMPRESA), 1) = 1\n"
         "              AND LENGTH(:P_RASTREABILIDADE) = 12\n"
         "         THEN SUBSTR(:P_RASTREABILIDADE, 1, 6) || '-' || SUBSTR(:P_RASTREABILIDADE, 7, 2) || '-'\n"
         "              || SUBSTR(:P_RASTREABILIDADE, 9, 4)\n"
         "         ELSE :P_RASTREABILIDADE\n"
         "       END\n"
         "  FROM DUAL"},
        // Destination prefix, lot day (ddmmyyyy), lot sequence (3 digits) and product code.
        {"KARVO_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE",
         RoutineKind::Function,
         {"P_DATA_LOTE", "P_CODIGO_PRODUTO", "P_SEQUENCIA_LOTE", "P_FORMATACAO_LOTE"},
         "SELECT NVL(:P_FORMATACAO_LOTE, 'LT') || '-' || REPLACE(TO_CHAR(:P_DATA_LOTE, 'dd/mm/yyyy'), '/', "
         "'')\n"
         "       || '-' || LPAD(:P_SEQUENCIA_LOTE, 3, '0') || '-' || :P_CODIGO_PRODUTO\n"
         "  FROM DUAL"},
        // A user without permission rows sees every company; otherwise only the companies listed.
        {"KARVO.PERMISSAO_EMPRESA",
         RoutineKind::Function,
         {"P_CODIGO_EMPRESA"},
         "SELECT CASE\n"
         "         WHEN NOT EXISTS (SELECT 1 FROM KARVO.PERMISSAO_USUARIO_EMPRESA P WHERE P.USUARIO = USER)\n"
         "         THEN 1\n"
         "         WHEN EXISTS (SELECT 1 FROM KARVO.PERMISSAO_USUARIO_EMPRESA P\n"
         "                       WHERE P.USUARIO = USER AND P.CODIGO_EMPRESA = :P_CODIGO_EMPRESA)\n"
         "         THEN 1\n"
         "         ELSE 0\n"
         "       END\n"
         "  FROM DUAL"},
    };
    return list;
}

} // namespace

// The key lists of the routines that keep them (the report binds its lists to its statements); and, in
// the file, the stock of a past moment: the columns of the stock view, typed as the label table types
// them (so that comparisons behave alike), shipped and cancelled always 0, and the moment it stood at.
// Its key leads with the product: every box list reads one product's labels.
const std::vector<PrivateTable>& privateTables() {
    static const std::vector<PrivateTable> tables = {
        {"KARVO", "CLAUSULA_IN", "CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000)"},
        {"KARVO", "V_POSICAO_ETIQUETA_DBASE",
         "ID NUMBER NOT NULL, TIPO VARCHAR2(1) NOT NULL, TIPO_CLASSIFICACAO VARCHAR2(3) NOT NULL, "
         "CODIGO_EMPRESA NUMBER(4) NOT NULL, SEQUENCIAL_LINHA NUMBER(6) NOT NULL, "
         "SEQUENCIAL_PRODUTO NUMBER(8) NOT NULL, CODIGO_PRODUTO NUMBER(10) NOT NULL, "
         "DESCRICAO_PRODUTO VARCHAR2(100) NOT NULL, CODIGO_MATERIAL NUMBER(10), ID_TIPO_CONSERVACAO "
         "NUMBER(4), "
         "PESO NUMBER(12,3), QUANTIDADE NUMBER, NUMERO_CAIXA NUMBER, DATA_PRODUCAO DATE NOT NULL, "
         "DATA_ETIQUETA DATE NOT NULL, DATA_VALIDADE DATE, CODIGO_ALMOXARIFADO NUMBER(6) NOT NULL, "
         "ID_CAMARA NUMBER(6), ID_ENDERECO_ALMOXARIFADO NUMBER, ID_PALLET NUMBER, ID_ORDEM_VENDA NUMBER, "
         "CODIGO_SIF NUMBER(6), BLOQUEADO NUMBER(1) NOT NULL, CANCELADO NUMBER(1) NOT NULL, "
         "EXPEDIDO NUMBER(1) NOT NULL, LIBERADO_ENTRADA NUMBER(1) NOT NULL, LIBERADO_SAIDA NUMBER(1) NOT "
         "NULL, "
         "DATA_MOVIMENTACAO_SAIDA DATE, ESPECIE_MOVIMENTO VARCHAR2(3), ID_TABELA_PCP NUMBER, "
         "ID_ITEM_TABELA_PCP NUMBER, ID_LOTE_ABATE NUMBER, ID_NOMENCLATURA_ABATE NUMBER(6), "
         "ID_QUALIDADE_CARCACA NUMBER(4), ID_ITEM_RECEPCAO_PRODUTO NUMBER, ID_ITEM_LOTE_DEVOLUCAO NUMBER, "
         "DATA_BASE DATE NOT NULL, PRIMARY KEY (SEQUENCIAL_PRODUTO, ID)",
         false},
    };
    return tables;
}

std::vector<std::string> routineNames() {
    std::vector<std::string> names;
    for (const Routine& r : routines())
        names.emplace_back(r.name);
    return names;
}

void createRoutines(sqlite3* db) {
    for (const Routine& r : routines()) {
        est03::oracle_sqlite::createRoutine(db, r.name, r.kind, r.parameters, r.body);
    }
}

} // namespace karvo::host
