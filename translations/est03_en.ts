<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MessageBox</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abort</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Ignore</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Yes to &amp;All</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>N&amp;o to All</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;All</translation>
    </message>
</context>
<context>
    <name>est03::errors::TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>est03::errors::TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>est03::forms::ReportViewer</name>
    <message>
        <source>Página %1 - Interrompido: %2 páginas</source>
        <translation>Page %1 - Interrupted: %2 pages</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Página %1 de %2 ...</source>
        <translation>Page %1 of %2 ...</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_Consult_Form5</name>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Find a record</translation>
    </message>
    <message>
        <source>&amp;Detalhes</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>Exibir detalhes do item selecionado</source>
        <translation>Show details of the selected item</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir os dados da consulta</source>
        <translation>Print the data of the query</translation>
    </message>
    <message>
        <source>&amp;Gráfico</source>
        <translation>&amp;Chart</translation>
    </message>
    <message>
        <source>Exibir o gráfico da consulta</source>
        <translation>Show the chart of the query</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Paging</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Pesquisa</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Texto a pesquisar (Ctrl+F)</source>
        <translation>Text to search for (Ctrl+F)</translation>
    </message>
    <message>
        <source>Pesquisar um texto em todas as páginas (Enter ou F3: próximo)</source>
        <translation>Search all pages for a text (Enter or F3: next)</translation>
    </message>
    <message>
        <source>Localizar o próximo (F3)</source>
        <translation>Find next (F3)</translation>
    </message>
    <message>
        <source>Índice</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Miniaturas</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Pesquisar ...</source>
        <translation>Search ...</translation>
    </message>
    <message>
        <source>Localizar o próximo</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Gerando as páginas ...</source>
        <translation>Making the pages ...</translation>
    </message>
    <message>
        <source>Página %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>Texto não encontrado: &quot;%1&quot;</source>
        <translation>Text not found: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Página %1 de %2 - &quot;%3&quot; encontrado</source>
        <translation>Page %1 of %2 - &quot;%3&quot; found</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_Print_Form5</name>
    <message>
        <source>Relatorio</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>&amp;Visualiza</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Exibir o relatório em vídeo</source>
        <translation>View the report on video</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>E&amp;xportar</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>&amp;Envia</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>Enviar E-mail</source>
        <translation>Send E-mail</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_RelatorioExportar</name>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Salvar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Caminho</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>Sal&amp;var</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Documento PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Pasta de trabalho do Excel (*.xlsx)</source>
        <translation>Excel workbook (*.xlsx)</translation>
    </message>
    <message>
        <source>Planilha do relatório</source>
        <translation>Report workbook</translation>
    </message>
    <message>
        <source>O relatório como impresso, com grupos, totais, filtros e gráficos. Mais de 1.048.576 linhas continuam numa folha seguinte, com o mesmo cabeçalho.</source>
        <translation>The report as printed, with groups, totals, filters and charts. More than 1,048,576 rows continue on a next sheet, under the same header.</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
</context>
<context>
    <name>est03::lookup::TF_PesquisaGlobal</name>
    <message>
        <source>Conteúdo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Ends with</translation>
    </message>
</context>
<context>
    <name>est03::lookup::TF_PesquisaGlobal2</name>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
</context>
<context>
    <name>est03::lookup::TF_PesquisaGlobal5</name>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Find a record</translation>
    </message>
    <message>
        <source>&amp;Tabela</source>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Lo&amp;wer case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
</context>
<context>
    <name>est03::lookup::TF_PesquisaGlobal5Report</name>
    <message>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert selection</translation>
    </message>
</context>
<context>
    <name>est03::lookup::TF_PesquisaMultiplaSelecao5</name>
    <message>
        <source>Selecionar &amp;Tudo</source>
        <translation>Select &amp;All</translation>
    </message>
</context>
<context>
    <name>est03::stock::PlanilhaRelatorio</name>
    <message>
        <source>Etiqueta</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Produção</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>Embalagem</source>
        <translation>Packing</translation>
    </message>
    <message>
        <source>Validade</source>
        <translation>Expiry</translation>
    </message>
    <message>
        <source>Peso da caixa (kg)</source>
        <translation>Box weight (kg)</translation>
    </message>
    <message>
        <source>Peças</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Chamber</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Idade (dias)</source>
        <translation>Age (days)</translation>
    </message>
    <message>
        <source>Dias para vencer</source>
        <translation>Days to expiry</translation>
    </message>
    <message>
        <source>Total geral</source>
        <translation>Grand total</translation>
    </message>
    <message>
        <source>Estoque</source>
        <translation>Stock</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Filtros</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>Relatório</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Emitido em</source>
        <translation>Issued at</translation>
    </message>
    <message>
        <source>Gráficos</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Kg</source>
        <translation>Kg</translation>
    </message>
    <message>
        <source>Faixa de idade</source>
        <translation>Age band</translation>
    </message>
    <message>
        <source>caixas</source>
        <translation>boxes</translation>
    </message>
</context>
<context>
    <name>est03::stock::ResumoGrafico</name>
    <message>
        <source>0 a 7 dias</source>
        <translation>0 to 7 days</translation>
    </message>
    <message>
        <source>8 a 30 dias</source>
        <translation>8 to 30 days</translation>
    </message>
    <message>
        <source>31 a 90 dias</source>
        <translation>31 to 90 days</translation>
    </message>
    <message>
        <source>91 a 180 dias</source>
        <translation>91 to 180 days</translation>
    </message>
    <message>
        <source>181 a 365 dias</source>
        <translation>181 to 365 days</translation>
    </message>
    <message>
        <source>mais de 365 dias</source>
        <translation>over 365 days</translation>
    </message>
    <message>
        <source>Tendal</source>
        <translation>Carcass</translation>
    </message>
    <message>
        <source>Desossa</source>
        <translation>Deboning</translation>
    </message>
    <message>
        <source>Miúdos</source>
        <translation>Offal</translation>
    </message>
    <message>
        <source>Subprodutos</source>
        <translation>By-products</translation>
    </message>
    <message>
        <source>Outros</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>Não há estoque para os filtros informados.</source>
        <translation>There is no stock for the filters given.</translation>
    </message>
    <message>
        <source>Não há caixas para os filtros informados.</source>
        <translation>There are no boxes for the filters given.</translation>
    </message>
    <message>
        <source>Esta quebra não lista caixas.</source>
        <translation>This break does not list boxes.</translation>
    </message>
    <message>
        <source>Kg em estoque por %1</source>
        <translation>Kg in stock by %1</translation>
    </message>
    <message>
        <source>produto</source>
        <translation>product</translation>
    </message>
    <message>
        <source>Caixas por faixa de idade e tipo de produto</source>
        <translation>Boxes by age band and product kind</translation>
    </message>
    <message>
        <source>Resumo gráfico</source>
        <translation>Chart summary</translation>
    </message>
    <message>
        <source>outros</source>
        <translation>others</translation>
    </message>
</context>
<context>
    <name>est03::stock::TF_REstoqueGeral</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Almoxarifado</source>
        <translation>Warehouse</translation>
    </message>
    <message>
        <source>Linha de Produto</source>
        <translation>Product Line</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Chamber</translation>
    </message>
    <message>
        <source>Contrato</source>
        <translation>Contract</translation>
    </message>
    <message>
        <source>Tipo Conservação</source>
        <translation>Preservation Type</translation>
    </message>
    <message>
        <source>Código Produto</source>
        <translation>Product Code</translation>
    </message>
    <message>
        <source>    Mix de Produto</source>
        <translation>    Product Mix</translation>
    </message>
    <message>
        <source>SIF</source>
        <translation>SIF</translation>
    </message>
    <message>
        <source>Tipo Produto</source>
        <translation>Product Kind</translation>
    </message>
    <message>
        <source>Tendal</source>
        <translation>Carcass</translation>
    </message>
    <message>
        <source>Desossa</source>
        <translation>Deboning</translation>
    </message>
    <message>
        <source>Miúdos</source>
        <translation>Offal</translation>
    </message>
    <message>
        <source>Sub-Produto</source>
        <translation>By-Product</translation>
    </message>
    <message>
        <source>           Data Base</source>
        <translation>           Base Date</translation>
    </message>
    <message>
        <source>    Data Produção</source>
        <translation>    Production Date</translation>
    </message>
    <message>
        <source> Data Embalagem</source>
        <translation> Packing Date</translation>
    </message>
    <message>
        <source>a</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Dias Estoque</source>
        <translation>Days in Stock</translation>
    </message>
    <message>
        <source>à</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Espécie Movimento</source>
        <translation>Movement Kind</translation>
    </message>
    <message>
        <source>Lote Abate</source>
        <translation>Slaughter Lot</translation>
    </message>
    <message>
        <source>Listar Somente Caixas em Câmaras Disponíveis para Venda</source>
        <translation>List Only Boxes in Chambers Available for Sale</translation>
    </message>
    <message>
        <source>Produção Bloqueada</source>
        <translation>Blocked Production</translation>
    </message>
    <message>
        <source>Listar</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Não Listar</source>
        <translation>Do Not List</translation>
    </message>
    <message>
        <source>Lista somente bloqueadas</source>
        <translation>List only blocked</translation>
    </message>
    <message>
        <source>Quebra</source>
        <translation>Break</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Rua</source>
        <translation>Street</translation>
    </message>
    <message>
        <source>Coluna</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>Nível</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Apto</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>Opção</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>Analítico</source>
        <translation>Analytic</translation>
    </message>
    <message>
        <source>Sintético</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Ordem Código</source>
        <translation>Code Order</translation>
    </message>
    <message>
        <source>Ordem Alfabética</source>
        <translation>Alphabetical Order</translation>
    </message>
    <message>
        <source>Agrupar Etiquetas Endereçadas</source>
        <translation>Group Addressed Labels</translation>
    </message>
    <message>
        <source>por Linha de Produto</source>
        <translation>by Product Line</translation>
    </message>
    <message>
        <source>por Contrato</source>
        <translation>by Contract</translation>
    </message>
    <message>
        <source>por Data de Produção</source>
        <translation>by Production Date</translation>
    </message>
    <message>
        <source>por Data de Embalagem e Data de Produção</source>
        <translation>by Packing Date and Production Date</translation>
    </message>
    <message>
        <source>por Produto e Data de Produção</source>
        <translation>by Product and Production Date</translation>
    </message>
    <message>
        <source>por Câmara</source>
        <translation>by Chamber</translation>
    </message>
    <message>
        <source>por Código de Rastreabilidade</source>
        <translation>by Traceability Code</translation>
    </message>
    <message>
        <source>por Produto, Data de Produção e Validade</source>
        <translation>by Product, Production Date and Expiry</translation>
    </message>
    <message>
        <source>por Produto, Data de Produção e SIF</source>
        <translation>by Product, Production Date and SIF</translation>
    </message>
    <message>
        <source>por Família e Grupo</source>
        <translation>by Family and Group</translation>
    </message>
    <message>
        <source>por Tipo Conversão</source>
        <translation>by Preservation Type</translation>
    </message>
    <message>
        <source>por Classificação Abate</source>
        <translation>by Slaughter Classification</translation>
    </message>
    <message>
        <source>por Nomenclatura e Linha de Produto</source>
        <translation>by Nomenclature and Product Line</translation>
    </message>
    <message>
        <source>por Lote Separação</source>
        <translation>by Picking Lot</translation>
    </message>
    <message>
        <source>por Camara e Endereço</source>
        <translation>by Chamber and Address</translation>
    </message>
    <message>
        <source>por Almoxarifado</source>
        <translation>by Warehouse</translation>
    </message>
    <message>
        <source>por Data de Produção e Fornecedor</source>
        <translation>by Production Date and Supplier</translation>
    </message>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;All&gt;</translation>
    </message>
    <message>
        <source>&lt;Todos&gt;</source>
        <translation>&lt;All&gt;</translation>
    </message>
    <message>
        <source>&lt;Sem Câmara&gt;</source>
        <translation>&lt;No Chamber&gt;</translation>
    </message>
    <message>
        <source> &lt;Sem Contrato&gt;</source>
        <translation> &lt;No Contract&gt;</translation>
    </message>
    <message>
        <source>EST03 - Estoque Físico de Produto Acabado</source>
        <translation>EST03 - Finished Product Physical Stock</translation>
    </message>
    <message>
        <source>Resumo gráfico</source>
        <translation>Chart summary</translation>
    </message>
</context>
</TS>
