<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>MessageBox</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Sí</translation>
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
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abortar</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Reintente</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Pasar por alto</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Sí &amp;a todo</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>N&amp;o a todo</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Ayudar</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Todo</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_Consult_Form5</name>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Localiza un registro</translation>
    </message>
    <message>
        <source>&amp;Detalhes</source>
        <translation>&amp;Detalles</translation>
    </message>
    <message>
        <source>Exibir detalhes do item selecionado</source>
        <translation>Mostrar detalles del elemento seleccionado</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir os dados da consulta</source>
        <translation>Imprimir los datos de la consulta</translation>
    </message>
    <message>
        <source>&amp;Gráfico</source>
        <translation>&amp;Gráfico</translation>
    </message>
    <message>
        <source>Exibir o gráfico da consulta</source>
        <translation>Mostrar el gráfico de la consulta</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un Título&gt;</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cierre la ventana</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Paginación</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Última página</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Pesquisa</source>
        <translation>Búsqueda</translation>
    </message>
    <message>
        <source>Texto a pesquisar (Ctrl+F)</source>
        <translation>Texto a buscar (Ctrl+F)</translation>
    </message>
    <message>
        <source>Pesquisar um texto em todas as páginas (Enter ou F3: próximo)</source>
        <translation>Buscar un texto en todas las páginas (Enter o F3: siguiente)</translation>
    </message>
    <message>
        <source>Localizar o próximo (F3)</source>
        <translation>Buscar el siguiente (F3)</translation>
    </message>
    <message>
        <source>Índice</source>
        <translation>Índice</translation>
    </message>
    <message>
        <source>Miniaturas</source>
        <translation>Miniaturas</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Imprime</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Pesquisar ...</source>
        <translation>Buscar ...</translation>
    </message>
    <message>
        <source>Localizar o próximo</source>
        <translation>Buscar el siguiente</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_Print_Form5</name>
    <message>
        <source>Relatorio</source>
        <translation>Reporte</translation>
    </message>
    <message>
        <source>&amp;Visualiza</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>Exibir o relatório em vídeo</source>
        <translation>Vea el informe en video</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>E&amp;xportar</source>
        <translation>E&amp;xportar</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>&amp;Envia</source>
        <translation>&amp;Envia</translation>
    </message>
    <message>
        <source>Enviar E-mail</source>
        <translation>Enviar correo</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cierre la ventana</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_RelatorioExportar</name>
    <message>
        <source>Exportar</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>&amp;Salvar</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Salvar</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Caminho</source>
        <translation>Ruta</translation>
    </message>
</context>
<context>
    <name>est03::forms::TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cierre la pantalla</translation>
    </message>
</context>
  <context>
    <name>est03::lookup::TF_PesquisaGlobal5</name>
    <message>
      <source>Pesquisa </source>
      <translation>Búsqueda </translation>
    </message>
    <message>
      <source>&amp;OK</source>
      <translation>&amp;OK</translation>
    </message>
    <message>
      <source>&amp;Cancela</source>
      <translation>&amp;Cancelar</translation>
    </message>
    <message>
      <source>&amp;Localizar</source>
      <translation>&amp;Localizar</translation>
    </message>
    <message>
      <source>Localiza um registro</source>
      <translation>Localiza un registro</translation>
    </message>
    <message>
      <source>&amp;Tabela</source>
      <translation>&amp;Tabla</translation>
    </message>
    <message>
      <source>&amp;Maiúsculas</source>
      <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
      <source>Mi&amp;núsculas</source>
      <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
      <source>&amp;Idêntico</source>
      <translation>&amp;Idéntico</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Cancela</source>
      <translation>Cancelar</translation>
    </message>
    <message>
      <source>Localizar</source>
      <translation>Localizar</translation>
    </message>
    <message>
      <source>Iniciado</source>
      <translation>Inicia</translation>
    </message>
    <message>
      <source>Finalizado</source>
      <translation>Termina</translation>
    </message>
    <message>
      <source>Contendo</source>
      <translation>Contiene</translation>
    </message>
  </context>
  <context>
    <name>est03::lookup::TF_PesquisaGlobal5Report</name>
    <message>
      <source>Ativos</source>
      <translation>Activos</translation>
    </message>
    <message>
      <source>Inativos</source>
      <translation>Inactivos</translation>
    </message>
    <message>
      <source>Selecionar Todos</source>
      <translation>Seleccionar todos</translation>
    </message>
    <message>
      <source>Desmarcar Todos</source>
      <translation>Desmarcar todos</translation>
    </message>
    <message>
      <source>Inverter Seleção</source>
      <translation>Invertir selección</translation>
    </message>
  </context>
  <context>
    <name>est03::lookup::TF_PesquisaMultiplaSelecao5</name>
    <message>
      <source>Selecionar &amp;Tudo</source>
      <translation>Seleccionar &amp;Todo</translation>
    </message>
  </context>
  <context>
    <name>est03::lookup::TF_PesquisaGlobal2</name>
    <message>
      <source>&amp;Pesquisar</source>
      <translation>&amp;Buscar</translation>
    </message>
  </context>
  <context>
    <name>est03::lookup::TF_PesquisaGlobal</name>
    <message>
      <source>Conteúdo</source>
      <translation>Contenido</translation>
    </message>
    <message>
      <source>Iniciado por</source>
      <translation>Iniciado por</translation>
    </message>
    <message>
      <source>Finalizado por</source>
      <translation>Terminado en</translation>
    </message>
  </context>
  <context>
    <name>est03::errors::TF_Erro</name>
    <message>
      <source>Mensagem</source>
      <translation>Mensaje</translation>
    </message>
    <message>
      <source>&amp;OK</source>
      <translation>&amp;OK</translation>
    </message>
    <message>
      <source>Copiar informações técnicas</source>
      <translation>Copiar información técnica</translation>
    </message>
    <message>
      <source>Fechar</source>
      <translation>Cerrar</translation>
    </message>
  </context>
  <context>
    <name>est03::errors::TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
      <source>Inconsistências Contábeis</source>
      <translation>Inconsistencias Contables</translation>
    </message>
    <message>
      <source>&amp;Imprime</source>
      <translation>&amp;Imprime</translation>
    </message>
    <message>
      <source>Imprimir o relatório</source>
      <translation>Imprimir el informe</translation>
    </message>
    <message>
      <source>Empresa</source>
      <translation>Empresa</translation>
    </message>
    <message>
      <source>Data</source>
      <translation>Fecha</translation>
    </message>
    <message>
      <source>Chave</source>
      <translation>Clave</translation>
    </message>
    <message>
      <source>Espécie</source>
      <translation>Especie</translation>
    </message>
    <message>
      <source>Documento</source>
      <translation>Documento</translation>
    </message>
    <message>
      <source>Descrição</source>
      <translation>Descripción</translation>
    </message>
  </context>
</TS>
