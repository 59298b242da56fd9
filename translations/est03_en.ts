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
        <translation>E&amp;xport</translation>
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
        <source>&amp;Salvar</source>
        <translation>&amp;Save</translation>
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
    <name>est03::lookup::TF_PesquisaGlobal2</name>
    <message>
      <source>&amp;Pesquisar</source>
      <translation>&amp;Search</translation>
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
</TS>
