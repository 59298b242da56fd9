-- The stored routines of the host database on PostgreSQL, with the results of their Oracle originals.
-- KARVO.PKG_X.ROUTINE is karvo.pkg_x__routine; KARVO.ROUTINE is karvo.routine.
--
-- Functions that the report applies to every row are single SQL expressions in the standard-body form
-- (RETURN ...): the planner inlines them into the query, and their names are bound when they are
-- created, so a session's search_path (orafce's schema ahead of pg_catalog) cannot change what they
-- call. Procedures are PL/pgSQL and name every built-in with its schema for the same reason.
--
-- Session state goes through the personality's ORA_SESSION_SET / ORA_SESSION_GET (the session's own
-- settings: private to the session), USER through its ORA_USER, numbers become text as Oracle writes
-- them (est03_oracle.number_text). Empty text is NULL here as on Oracle. Nothing here writes for a
-- report: the base-date stock is a view computed by the statement that reads it.

-- KARVO.PKG_KARVO: the session's current company ---------------------------------------------------

CREATE OR REPLACE PROCEDURE karvo.pkg_karvo__set_empresa(p_empresa numeric)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM est03_oracle.ora_session_set('KARVO.EMPRESA', p_empresa);
END
$$;

CREATE OR REPLACE FUNCTION karvo.pkg_karvo__get_empresa() RETURNS numeric
LANGUAGE sql STABLE
RETURN CAST(est03_oracle.ora_session_get('KARVO.EMPRESA') AS numeric);

-- KARVO.SET_NLS_PARAMETERS: the session's Oracle conversions ----------------------------------------

CREATE OR REPLACE PROCEDURE karvo.set_nls_parameters()
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM est03_oracle.ora_session_set('NLS_DATE_FORMAT', 'DD/MM/YYYY HH24:MI:SS'::text);
    PERFORM est03_oracle.ora_session_set('NLS_NUMERIC_CHARACTERS', ',.'::text);
    PERFORM est03_oracle.ora_session_set('NLS_LANGUAGE', 'BRAZILIAN PORTUGUESE'::text);
END
$$;

-- KARVO.PKG_ERRO.MENSAGEM_ERRO: the sentence a user sees for an error. Technical messages carry the
-- engine's prefixes ("ORA-00942: ...") or the server's own wording; the raw text stays with support. A
-- hot standby that ended a reading to replay the primary's changes is said in plain words, with what
-- the administrator can set.
CREATE OR REPLACE FUNCTION karvo.pkg_erro__mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE sql IMMUTABLE
RETURN CASE
         WHEN NULLIF(p_mensagem, '') IS NULL THEN NULL
         WHEN pg_catalog.upper(p_mensagem) ~ '(ORA-00942|ORA-04043|ORA-00904|PLS-00201|NO SUCH TABLE|NO SUCH VIEW|NO SUCH COLUMN|NO SUCH FUNCTION|NO SUCH ROUTINE|RELATION .* DOES NOT EXIST|COLUMN .* DOES NOT EXIST|FUNCTION .* DOES NOT EXIST|PROCEDURE .* DOES NOT EXIST|SCHEMA .* DOES NOT EXIST)'
         THEN 'Objeto não encontrado no banco de dados (tabela, visão, coluna ou rotina). Verifique a versão do banco de dados.'
         WHEN pg_catalog.upper(p_mensagem) ~ '(ORA-00001|ORA-01400|ORA-02290|ORA-02291|ORA-02292|CONSTRAINT FAILED|VIOLATES (UNIQUE|FOREIGN KEY|NOT-NULL|CHECK) CONSTRAINT)'
         THEN 'Operação não permitida: o registro viola uma restrição de integridade do banco de dados.'
         WHEN pg_catalog.upper(p_mensagem) LIKE '%CONFLICT WITH RECOVERY%'
         THEN 'O servidor réplica interrompeu a leitura porque precisava aplicar alterações vindas do servidor principal (conflito com a recuperação). Tente de novo. O administrador do banco de dados pode evitar isso na réplica ligando hot_standby_feedback ou aumentando max_standby_streaming_delay.'
         WHEN pg_catalog.upper(p_mensagem) ~ '(ORA-03113|ORA-03114|ORA-03135|ORA-12170|ORA-12541|NOT CONNECTED|DISK I/O ERROR|UNABLE TO OPEN DATABASE|SERVER CLOSED THE CONNECTION|NO CONNECTION TO THE SERVER|TERMINATING CONNECTION|CONNECTION TO SERVER .* FAILED)'
         THEN 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'
         ELSE NULLIF(pg_catalog.btrim(pg_catalog.regexp_replace(p_mensagem, '(ORA|PLS)-[0-9]{5}: *', '', 'g'), ' '), '')
       END;

-- KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL: the open postings listed once, and the list cleared -------

CREATE OR REPLACE PROCEDURE karvo_fis.pkg_inconsistencia_contabil__grava_inconsistencia()
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO karvo_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
      FROM karvo_fis.contabilizacao_pendente p
     WHERE p.resolvido = 0
       AND NOT EXISTS (SELECT 1 FROM karvo_fis.inconsistencia_contabilizacao i
                        WHERE i.codigo_empresa = p.codigo_empresa AND i.chave = p.chave
                          AND i.especie = p.especie);
END
$$;

CREATE OR REPLACE PROCEDURE karvo_fis.pkg_inconsistencia_contabil__zera_inconsistencia()
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM karvo_fis.inconsistencia_contabilizacao;
END
$$;

-- KARVO_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE: the stock of a past moment. Nothing is
-- stored: the procedure keeps the moment and the warehouse as settings of the session (private to it,
-- written to no table, so a standby takes them), and the view KARVO.V_POSICAO_ETIQUETA_DBASE computes the
-- stock in every statement that reads it, from the movement history. Two sessions asking for different
-- moments each see their own.
CREATE OR REPLACE PROCEDURE karvo_pcp.pkg_lote_entrada_dtbase__gerar_estoque_data_base(
    p_codigo_almoxarifado numeric, p_data_base timestamp)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_catalog.set_config('karvo_pcp.data_base',
                                  COALESCE(pg_catalog.to_char(p_data_base, 'YYYY-MM-DD HH24:MI:SS.US'), ''), false);
    PERFORM pg_catalog.set_config('karvo_pcp.almoxarifado_data_base',
                                  COALESCE(CAST(p_codigo_almoxarifado AS text), '0'), false);
END
$$;

-- The moment and the warehouse the session asked for last (NULL and 0 before it asked).
CREATE OR REPLACE FUNCTION karvo_pcp.pkg_lote_entrada_dtbase__data_base() RETURNS timestamp
LANGUAGE sql STABLE
RETURN CAST(NULLIF(pg_catalog.current_setting('karvo_pcp.data_base', true), '') AS timestamp);

CREATE OR REPLACE FUNCTION karvo_pcp.pkg_lote_entrada_dtbase__almoxarifado() RETURNS numeric
LANGUAGE sql STABLE
RETURN COALESCE(CAST(NULLIF(pg_catalog.current_setting('karvo_pcp.almoxarifado_data_base', true), '') AS numeric), 0);

-- Each label's last movement at or before the moment decides: an entry or transfer means it was in
-- stock then, at that movement's place (shipped and cancelled are 0: it had not left). Labels printed
-- after the moment, and labels whose recorded exit came before it, cannot qualify and are skipped before
-- their history is read (the exit-date index serves both kinds that can: no exit recorded, exit after
-- the moment); a label's last movement is one step back along the movement index.
CREATE OR REPLACE VIEW karvo.v_posicao_etiqueta_dbase AS
SELECT l.id_lote_entrada AS id, l.tipo, l.tipo_classificacao, l.codigo_empresa, l.sequencial_linha,
       l.sequencial_produto, l.codigo_produto, l.descricao_produto, l.codigo_material, l.id_tipo_conservacao,
       l.peso, l.quantidade, l.numero_caixa, l.data_producao, l.data_etiqueta, l.data_validade,
       m.codigo_almoxarifado, m.id_camara, m.id_endereco_almoxarifado, m.id_pallet, l.id_ordem_venda,
       l.codigo_sif, l.bloqueado, CAST(0 AS numeric(1)) AS cancelado, CAST(0 AS numeric(1)) AS expedido,
       l.liberado_entrada, l.liberado_saida, l.data_movimentacao_saida, l.especie_movimento, l.id_tabela_pcp,
       l.id_item_tabela_pcp, l.id_lote_abate, l.id_nomenclatura_abate, l.id_qualidade_carcaca,
       l.id_item_recepcao_produto, l.id_item_lote_devolucao, b.data_base
  FROM (SELECT karvo_pcp.pkg_lote_entrada_dtbase__data_base() AS data_base,
               karvo_pcp.pkg_lote_entrada_dtbase__almoxarifado() AS codigo_almoxarifado) b
  JOIN karvo_pcp.lote_entrada l
    ON l.data_etiqueta <= b.data_base
   AND (l.data_movimentacao_saida IS NULL OR l.data_movimentacao_saida > b.data_base)
  JOIN LATERAL (SELECT m.codigo_almoxarifado, m.id_camara, m.id_endereco_almoxarifado, m.id_pallet,
                       m.tipo_movimentacao
                  FROM karvo_pcp.movimentacao_lote_entrada m
                 WHERE m.id_lote_entrada = l.id_lote_entrada
                   AND m.data_movimentacao <= b.data_base
                 ORDER BY m.data_movimentacao DESC, m.id_movimentacao DESC
                 LIMIT 1) m ON true
 WHERE m.tipo_movimentacao IN ('ENT', 'TRF')
   AND (b.codigo_almoxarifado = 0 OR m.codigo_almoxarifado = b.codigo_almoxarifado);

-- KARVO.SO_NUMERO: the digits of a text. Product codes are digits already: those skip the pattern,
-- which the stock summaries would otherwise apply to every box in stock. A number is taken as its
-- text, as Oracle converts it ("0.5" is ".5"; the decimal separator, whichever the session has, is no
-- digit). Both bodies are single expressions of immutable functions that name their argument where
-- the planner can put it in place: the server inlines them into the statement instead of running a
-- function for every box (a call through est03_oracle.number_text, which reads a session setting,
-- could not be inlined and cost the summaries by product seconds at a million boxes).
CREATE OR REPLACE FUNCTION karvo.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE
RETURN CASE WHEN pg_catalog.ltrim(p_texto, '0123456789') = '' THEN p_texto
            ELSE NULLIF(pg_catalog.regexp_replace(p_texto, '[^0-9]', '', 'g'), '') END;

CREATE OR REPLACE FUNCTION karvo.so_numero(p_texto numeric) RETURNS text
LANGUAGE sql IMMUTABLE
RETURN NULLIF(pg_catalog.regexp_replace(
                  pg_catalog.regexp_replace(CAST(pg_catalog.trim_scale(p_texto) AS text), '^(-?)0\.', '\1.'),
                  '[^0-9]', '', 'g'), '');

-- KARVO_PCP.NUMERO_REFERENCIA_CLIENTE: the customer's reference of a sales order.
CREATE OR REPLACE FUNCTION karvo_pcp.numero_referencia_cliente(p_id_ordem_venda numeric) RETURNS text
LANGUAGE sql STABLE
RETURN (SELECT pg_catalog.max(o.numero_referencia_cliente)::text FROM karvo_ven.ordem_venda o
         WHERE o.id_ordem_venda = p_id_ordem_venda);

-- KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE: stored codes are YYMMDD + line (2) +
-- sequence (4); companies that format them print YYMMDD-LL-SSSS.
CREATE OR REPLACE FUNCTION karvo_pcp.pkg_parametros__reformata_cod_rastreabilidade(
    p_codigo_empresa numeric, p_rastreabilidade text) RETURNS text
LANGUAGE sql STABLE
RETURN CASE
         WHEN NULLIF(p_rastreabilidade, '') IS NULL THEN NULL
         WHEN COALESCE((SELECT pg_catalog.max(p.formata_rastreabilidade) FROM karvo_pcp.parametros p
                         WHERE p.codigo_empresa = p_codigo_empresa), 1) = 1
              AND pg_catalog.length(p_rastreabilidade) = 12
         THEN pg_catalog.substr(p_rastreabilidade, 1, 6) || '-' || pg_catalog.substr(p_rastreabilidade, 7, 2)
              || '-' || pg_catalog.substr(p_rastreabilidade, 9, 4)
         ELSE p_rastreabilidade
       END;

-- KARVO_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE: destination prefix, lot day (ddmmyyyy), lot sequence
-- (3 digits) and product code. concat skips NULL parts as Oracle's || does.
CREATE OR REPLACE FUNCTION karvo_pcp.pkg_lote_separacao__etiqueta_lote(
    p_data_lote timestamp, p_codigo_produto numeric, p_sequencia_lote numeric, p_formatacao_lote text)
    RETURNS text
LANGUAGE sql STABLE
RETURN pg_catalog.concat(COALESCE(NULLIF(p_formatacao_lote, ''), 'LT'), '-',
                         pg_catalog.to_char(p_data_lote, 'DDMMYYYY'), '-',
                         pg_catalog.lpad(est03_oracle.number_text(p_sequencia_lote), 3, '0'), '-',
                         est03_oracle.number_text(p_codigo_produto));

-- KARVO.PERMISSAO_EMPRESA: a user without permission rows sees every company; otherwise only the
-- companies listed.
CREATE OR REPLACE FUNCTION karvo.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE
RETURN CASE
         WHEN NOT EXISTS (SELECT 1 FROM karvo.permissao_usuario_empresa p WHERE p.usuario = est03_oracle.ora_user())
         THEN 1
         WHEN EXISTS (SELECT 1 FROM karvo.permissao_usuario_empresa p
                       WHERE p.usuario = est03_oracle.ora_user() AND p.codigo_empresa = p_codigo_empresa)
         THEN 1
         ELSE 0
       END;
