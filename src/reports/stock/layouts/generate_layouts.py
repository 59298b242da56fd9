#!/usr/bin/env python3
"""Writes the sixteen layout files of the stock report (the *.json beside this script).

The report engine reads each layout as one self-contained JSON file and has no include mechanism, so
the parts every layout shares (page header, page footer, colour sections, column grid, box lists) are
written once here and copied into each file. The JSON files are what the build compiles in and what
the report reads at run time; edit this script and run it again rather than editing them by hand:

    python3 src/reports/stock/layouts/generate_layouts.py
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

YELLOW = [255, 255, 128]
WHITE = [255, 255, 255]
GREY = [215, 215, 215]

KG = "#,0.000;-#,0.000"
INT = "#,0;-#,0"
AVG2 = "#,0.00;-#,0.00"
AVG1 = "#,0.0;-#,0.0"
DATE = "dd/mm/yyyy"

A4_WIDTH = 210 - 2 * 6.35
A4_LANDSCAPE_WIDTH = 297 - 2 * 6.35
LETTER_WIDTH = 215.9 - 2 * 6.35


def font(size=None, bold=None, italic=None):
    f = {}
    if size is not None:
        f["size"] = size
    if bold is not None:
        f["bold"] = bold
    if italic is not None:
        f["italic"] = italic
    return f


def el(kind, name=None, **kw):
    e = {"kind": kind}
    if name:
        e["name"] = name
    e.update(kw)
    return e


def text(name, caption, left, top, width, height, **kw):
    return el("text", name, text=caption, left=round(left, 2), top=round(top, 2), width=round(width, 2),
              height=round(height, 2), **kw)


def field(name, column, left, top, width, height, **kw):
    return el("field", name, column=column, left=round(left, 2), top=round(top, 2), width=round(width, 2),
              height=round(height, 2), **kw)


def total(name, column, left, top, width, height, **kw):
    return el("total", name, column=column, left=round(left, 2), top=round(top, 2), width=round(width, 2),
              height=round(height, 2), **kw)


def band_fill(left, top, width, height, fill, name=None, **kw):
    return el("colorBand", name, left=round(left, 2), top=round(top, 2), width=round(width, 2),
              height=round(height, 2), fill=fill, **kw)


def hline(left, top, width, name=None, **kw):
    return el("line", name, left=round(left, 2), top=round(top, 2), width=round(width, 2), height=0, **kw)


# ---------------------------------------------------------------------------------------------------
# Common page header: logo and title on top, nine rows of filter captions and values in two halves,
# the report code box, a rule; the layout's column headings follow below the rule.

ROW_TOP = 16.0
ROW_STEP = 3.6
ROW_H = 3.4
CAP = font(8, italic=True)
VAL = font(8)


def row_top(row):
    return ROW_TOP + (row - 1) * ROW_STEP


def left_row(prefix, caption, row, value=None):
    top = row_top(row)
    out = [text("lbl%sCap" % prefix, caption, 0, top, 24, ROW_H, font=CAP, align="right")]
    if value is not None:
        out.append(value)
    else:
        out.append(text("lbl%s" % prefix, "", 25, top, 72, ROW_H, font=VAL))
    return out


def right_row(prefix, caption, row, dx, value_text="", width=68):
    top = row_top(row)
    return [text("lbl%sCap" % prefix, caption, 98 + dx, top, 30, ROW_H, font=CAP, align="right"),
            text("lbl%s" % prefix, value_text, 129 + dx, top, width, ROW_H, font=VAL)]


def page_header(width, title, dias_caption, company_field=True, address_row=False):
    """Elements of the common page header; returns (elements, y of the rule)."""
    dx = width - A4_WIDTH  # the right half keeps to the right margin on wider pages
    e = [el("image", "imgLogo", image="logo", left=0, top=0, width=46.6, height=14.6),
         text("lblTitulo", title, 50, 1, width - 50, 8, font=font(14, bold=True), align="right")]
    # Row 1: company and the moment of the stock.
    if company_field:
        e += left_row("Empresa", "Empresa:", 1,
                      field("fldEmpresa", "P_EMPRESA", 25, row_top(1), 72, ROW_H, font=VAL))
    else:
        e += left_row("Empresa", "Empresa:", 1)
    e += [text("lblEstoqueEmCap", "Estoque em:", 98 + dx, row_top(1), 30, ROW_H, font=CAP, align="right"),
          el("system", "sysEstoqueEm", value="printDateTime", mask="dd/mm/yyyy hh:nn", left=129 + dx,
             top=row_top(1), width=40, height=ROW_H, font=VAL)]
    e += left_row("Linha", "Linha:", 2, text("lblLinha", "<Todas>", 25, row_top(2), 72, ROW_H, font=VAL))
    e += right_row("Mix", "Mix de Produto:", 2, dx)
    e += left_row("Camara", "Câmara:", 3, text("lblCamara", "<Todas>", 25, row_top(3), 72, ROW_H, font=VAL))
    e += right_row("DataBase", "Data Base:", 3, dx)
    e += left_row("Contrato", "Contrato:", 4,
                  text("lblContrato", "<Todos>", 25, row_top(4), 72, ROW_H, font=VAL))
    e += right_row("Almoxarifado", "Almoxarifado:", 4, dx, "<Todos>")
    e += left_row("Conservacao", "Tipo Conservação:", 5,
                  text("lblConservacao", "<Todos>", 25, row_top(5), 72, ROW_H, font=VAL))
    # The two memos grow with long code lists; what stands under them on the right moves down.
    e += [text("lblSIFCap", "SIF:", 98 + dx, row_top(5), 30, ROW_H, font=CAP, align="right"),
          el("memo", "memoSIF", text="Todos", left=129 + dx, top=row_top(5), width=A4_WIDTH - 129, height=ROW_H,
             font=VAL)]
    e += left_row("Produto", "Produto:", 6,
                  text("lblProduto", "<Todos>", 25, row_top(6), 72, ROW_H, font=VAL))
    e += [text("lblEspecieCap", "Espécie Movimento:", 98 + dx, row_top(6), 30, ROW_H, font=CAP, align="right",
               below="memoSIF"),
          el("memo", "memoEspecie", text="Todos", left=129 + dx, top=row_top(6), width=A4_WIDTH - 129,
             height=ROW_H, font=VAL, below="memoSIF")]
    e += left_row("Producao", "Produção:", 7)
    e += [el("check", "chkDisponivel", left=99.5 + dx, top=row_top(7) + 0.4, width=2.6, height=2.6,
             below="memoEspecie"),
          text("lblDisponivel", "Listar Somente Caixas em Câmaras Disponíveis para Venda", 103 + dx,
               row_top(7), 76, ROW_H, font=VAL, below="memoEspecie")]
    e += left_row("Embalagem", "Embalagem:", 8)
    dias_row = 9
    if address_row:
        e += left_row("Endereco", "Endereço:", 9, text("lblEndereco", "", 25, row_top(9), 150, ROW_H,
                                                     font=VAL))
        dias_row = 10
    e += left_row("Dias", dias_caption, dias_row,
                  text("lblDias", "0 à 9999", 25, row_top(dias_row), 72, ROW_H, font=VAL))
    e += [el("check", "chkBloqueada", checked=True, left=99.5 + dx, top=row_top(dias_row) + 0.4, width=2.6,
             height=2.6, below="memoEspecie"),
          text("lblBloqueada", "Listar Caixas com produção \"Bloqueada\"", 103 + dx, row_top(dias_row), 70,
               ROW_H, font=VAL, below="memoEspecie"),
          text("lblCodigoRelatorio", "EST03", width - 16.3, row_top(dias_row - 1), 16.3, 2 * ROW_H,
               font=font(10, bold=True), fill=GREY, frame=True, align="center", below="memoEspecie")]
    rule_y = row_top(dias_row) + ROW_H + 1.0
    e.append(hline(0, rule_y, width, "lnCabecalho", below="lblDisponivel"))
    return e, rule_y


def under_rule(elements, rule_y):
    """Column headings move with the rule when the memos above it grow."""
    for x in elements:
        x["below"] = "lnCabecalho"
    return elements


def page_footer(width, emissao="Emissão", usuario_field=True):
    e = [hline(0, 0.3, width),
         text("lblSoftware", "TORVELIA Software", 0, 1.0, 40, 3.5),
         text("lblUsuarioCap", "Usuário:", 50, 1.0, 13, 3.5)]
    if usuario_field:
        e.append(field("fldUsuario", "USUARIO", 63, 1.0, 40, 3.5))
    else:
        e.append(text("lblUsuario", "", 63, 1.0, 40, 3.5))
    e += [text("lblEmissaoCap", emissao, 110, 1.0, 13, 3.5),
          el("system", "sysEmissao", value="printDateTime", mask="dd/mm/yyyy hh:nn", left=124, top=1.0,
             width=30, height=3.5),
          el("system", "sysPagina", value="pageNofM", left=width - 40, top=1.0, width=40, height=3.5,
             align="right")]
    return {"name": "rodape", "height": 5.0, "elements": e}


def page(paper="A4", orientation="portrait"):
    return {"paper": paper, "orientation": orientation, "margin": 6.35}


# ---------------------------------------------------------------------------------------------------
# The standard family: column grid with three quantity sections.

class Col:
    def __init__(self, key, heading, column, left, width, mask=None, align="right", section=None,
                 date=False, total=True):
        self.key, self.heading, self.column = key, heading, column
        self.left, self.width, self.mask, self.align = left, width, mask, align
        self.section, self.date, self.total = section, date, total


def quantity_sections(start, widths, gap, pieces):
    """Columns of the three sections from x = start; widths = (boxes, pieces, kilograms)."""
    sections = [("NaoEnd", "Não Endereçadas", YELLOW, "CAIXAS_NAO_END", pieces[0], "PESO_NAO_END"),
                ("End", "Endereçadas", WHITE, "CAIXAS_END", pieces[1], "PESO_END"),
                ("Total", "TOTAL", YELLOW, "CAIXAS", pieces[2], "PESO")]
    cols, bands = [], []
    x = start
    for key, title, fill, cx, pc, kg in sections:
        s0 = x
        cols.append(Col(key + "Cx", "Cx", cx, x, widths[0], INT, section=key))
        x += widths[0] + gap
        cols.append(Col(key + "Pc", pieces[3], pc, x, widths[1], INT, section=key))
        x += widths[1] + gap
        cols.append(Col(key + "Kg", "Kg", kg, x, widths[2], KG, section=key))
        x += widths[2] + gap
        bands.append((key, title, fill, s0 - gap / 2, x - s0))
    return cols, bands, x


def standard_grid(kind):
    """(columns, section bands, width, heading font, detail font) of a standard layout."""
    std_pieces = ("QTDE_NAO_ENDERECADAS", "QTDE_ENDERECADA", "QUANTIDADE", "Pçs")
    if kind == "rastreabilidade":
        width = A4_LANDSCAPE_WIDTH
        cols = [Col("Produto", "Produto", "CODIGO_PRODUTO", 0, 15),
                Col("Descricao", "Descrição", "DESCRICAO_PRODUTO", 17, 88, align="left"),
                Col("Rastreabilidade", "Rastreabilidade", "RASTREABILIDADE", 106, 34, align="center")]
        q, bands, x = quantity_sections(142.5, (10, 10, 21), 1.0,
                                        ("QTD_PC_NAO_END", "QTD_PC_END", "QTD_PC", "Pc"))
        cols += q
        cols.append(Col("Media", "Média", "MEDIA", x, width - x, AVG1, total=False))
        return cols, bands, width, font(9), font(8)
    width = A4_WIDTH
    cols = [Col("Produto", "Produto", "CODIGO_PRODUTO", 0, 13)]
    desc_end = 83.5
    extra = []
    avg = AVG2
    pieces = std_pieces
    if kind == "data":
        desc_end, avg = 62.5, AVG1
        extra = [Col("DataProducao", "Data Produção", "DATA_PRODUCAO", 63.5, 20, DATE, align="center",
                     total=False)]
    elif kind == "data_embalagem":
        desc_end, avg = 59.5, AVG1
        extra = [Col("DataEtiqueta", "Embalagem", "DATA_ETIQUETA", 60, 12, DATE, align="center", total=False),
                 Col("DataProducao", "Produção", "DATA_PRODUCAO", 72.5, 12, DATE, align="center", total=False)]
    elif kind == "contrato":
        pieces = ("QTDE_NAO_ENDERECADAS", "QTDE_ENDERECADA", "QUANTIDADE_PECAS", "Pçs")
    cols.append(Col("Descricao", "Descrição", "DESCRICAO_PRODUTO", 14, desc_end - 14, align="left"))
    cols += extra
    if kind == "data_fornecedor":
        cols[-1].width = 56
        cols += [Col("DataProducao", "Data Produção", "DATA_PRODUCAO", 71, 18, DATE, align="center", total=False),
                 Col("Fornecedor", "Fornecedor", "FORNECEDOR", 91, 62, align="left", total=False)]
        # Only the TOTAL section.
        x = 155
        cols += [Col("TotalCx", "Cx", "CAIXAS", x, 8, INT, section="Total"),
                 Col("TotalPc", "Pçs", "QUANTIDADE", x + 9, 9, INT, section="Total"),
                 Col("TotalKg", "Kg", "PESO", x + 19, 14.5, KG, section="Total")]
        bands = [("Total", "TOTAL", YELLOW, 154.5, 35.5)]
        cols.append(Col("Media", "Média", "MEDIA", 189.3, width - 189.3, AVG1, total=False))
        return cols, bands, width, font(8), font(6)
    q, bands, x = quantity_sections(85, (8, 8.5, 16), 0.5, pieces)
    cols += q
    detail_size = 7 if kind in ("contrato", "tipo_conservacao") else 6
    cols.append(Col("Media", "Média", "MEDIA", 189.8, width - 189.8, avg, total=False))
    return cols, bands, width, font(8), font(detail_size)


def column_heading(cols, bands, rule_y, heading_font, width):
    e = []
    h_sec, h_col = 3.6, 3.6
    for key, title, fill, x, w in bands:
        e.append(band_fill(x, rule_y + 0.5, w, h_sec + h_col + 0.6, fill, "cor%sCab" % key))
    for key, title, fill, x, w in bands:
        e.append(text("lblSecao%s" % key, title, x, rule_y + 0.7, w, h_sec, font=font(8, bold=True),
                      align="center"))
    for c in cols:
        align = c.align if c.align != "left" else "left"
        e.append(text("lblCol%s" % c.key, c.heading, c.left, rule_y + 0.7 + h_sec, c.width, h_col,
                      font=heading_font, align=align))
    e.append(hline(0, rule_y + h_sec + h_col + 1.4, width, "lnColunas"))
    return under_rule(e, rule_y)


def section_fills(bands, height, suffix):
    return [band_fill(x, 0, w, height, fill, "cor%s%s" % (key, suffix)) for key, _, fill, x, w in bands]


def box_list(name, source, kind, top, title="Etiquetas", title_line=True, first_heading=None):
    size6 = font(6)
    heading_font = font(6, bold=True)
    if kind == "date_box" or kind == "date_box_dash":
        heading = [{"text": "Produção", "left": 0, "width": 15, "font": heading_font},
                   {"text": "Etiqueta", "left": 18, "width": 16, "font": heading_font, "align": "right"}]
        row = [{"column": "DATA_PRODUCAO", "mask": DATE, "left": 0, "width": 15, "font": size6}]
        if kind == "date_box_dash":
            row.append({"text": "-", "left": 15.5, "width": 2, "font": size6, "align": "center"})
        row.append({"column": "NUMERO_CAIXA", "left": 18, "width": 16, "font": size6, "align": "right"})
    else:
        heading = [{"text": first_heading or "N.", "left": 0, "width": 16, "font": heading_font},
                   {"text": "Peso", "left": 17, "width": 17, "font": heading_font, "align": "right"}]
        row = [{"column": "NUMERO_CAIXA", "left": 0, "width": 16, "font": size6},
               {"column": "PESO", "mask": KG, "left": 17, "width": 17, "font": size6, "align": "right"}]
    e = el("boxList", name, left=0, top=top, width=A4_WIDTH, height=10, source=source, text=title,
           columns=4, entryWidth=49.32,
           heading={"height": 3.0, "perColumn": True, "cells": heading},
           row={"height": 2.8, "cells": row})
    if title_line:
        e["title"] = {"height": 3.6, "font": font(7, bold=True)}
    return e


def detail_fields(cols, height, detail_font, product_code_font=None):
    e = []
    for c in cols:
        kw = {"font": detail_font, "align": c.align}
        if c.mask:
            kw["mask"] = c.mask
        if c.key == "Produto" and product_code_font:
            kw["font"] = product_code_font
        inset = 0.4 if c.align == "right" else 0
        e.append(field("fld%s" % c.key, c.column, c.left, 0, c.width - inset, height, **kw))
    return e


def total_fields(cols, height, suffix, reset, total_font):
    e = []
    for c in cols:
        if c.section is None:
            continue
        kw = {"font": total_font, "align": "right", "mask": c.mask}
        if reset:
            kw["reset"] = reset
        e.append(total("tot%s%s" % (c.key, suffix), c.column, c.left, 0.2, c.width - 0.4, height - 0.4, **kw))
    return e


def group_header(name, parts, grey=False, height=5.0, caption_bold=True):
    """parts: list of (caption or None, column or None, width)."""
    e = []
    if grey:
        e.append(band_fill(0, 0.3, A4_WIDTH, height - 0.6, GREY, "cor%s" % name))
    x = 0
    for i, (caption, column, w) in enumerate(parts):
        if caption is not None:
            e.append(text("lbl%sCap%d" % (name, i), caption, x, 0.5, w, height - 1,
                          font=font(10, bold=caption_bold)))
        else:
            e.append(field("fld%s%d" % (name, i), column, x, 0.5, w, height - 1, font=font(10, bold=True)))
        x += w + 1
    return {"name": "%sHeader" % name, "height": height, "elements": e}


STANDARD = [
    # file, name, master, title stem, grid kind, groups, box list kind, lists, dias caption, footer emission
    dict(file="linha", name="ppReport_Linha", stem="Estoque Físico por Linha de Produto", grid="linha",
         groups=[("grpLinha", "SEQUENCIAL_LINHA", [("Linha", None, 12), (None, "DESCRICAO_LINHA", 150)])],
         lists="date_box_dash", sources=("Q_LinhaAna", "Q_LinhaAnaEnderecadas"), dias="Dias Estoque"),
    dict(file="contrato", name="ppReport_Contrato", stem="Estoque Físico por Contrato", grid="contrato",
         groups=[("grpContrato", "ID_ORDEM_VENDA", "contrato")],
         lists="date_box", sources=("Q_ContratoAna", "Q_ContratoAnaEnderecadas"), dias="Dias Estoque:"),
    dict(file="data", name="ppReport_Data", stem="Estoque Físico por Data de Produção", grid="data",
         groups=[("grpLinha", "SEQUENCIAL_LINHA", [("Linha", None, 12), (None, "DESCRICAO_LINHA", 150)])],
         lists="box_weight", sources=("Q_DataAna", "Q_DataAnaEnderecadas"), dias="Dias Estoque:"),
    dict(file="data_embalagem", name="ppReport_DataEmbalagem",
         stem="Estoque Físico por Data de Embalagem / Produção", grid="data_embalagem",
         groups=[("grpLinha", "SEQUENCIAL_LINHA", [("Linha", None, 12), (None, "DESCRICAO_LINHA", 150)])],
         lists="box_weight", sources=("Q_DataEmbalagemAna", "Q_DataEmbalagemAnaEnderecadas"),
         dias="Dias Estoque:"),
    dict(file="camara", name="ppReport_Camara", stem="Estoque Físico por Câmara", grid="camara",
         groups=[("grpCamara", "ID_CAMARA", [("Câmara", None, 16), (None, "DESCRICAO_CAMARA", 150)])],
         lists="date_box", sources=("Q_CamaraAna", None), dias="Dias Estoque"),
    dict(file="rastreabilidade", name="ppReport_Rastreabilidade",
         stem="Estoque Físico por Código de Rastreabilidade", grid="rastreabilidade",
         groups=[("grpLinha", "SEQUENCIAL_LINHA", [("Linha", None, 12), (None, "DESCRICAO_LINHA", 200)]),
                 ("grpProduto", "CODIGO_PRODUTO", None)],
         lists="date_box", sources=("Q_RastreabilidadeAna", "Q_RastreabilidadeAnaEnderecadas"),
         dias="Dias Estoque:"),
    dict(file="grupo", name="ppReport_Grupo", stem="Estoque Físico por Família e Grupo", grid="grupo",
         groups=[("grpFamilia", "CODIGO_FAMILIA",
                  [("Família:", None, 18), (None, "CODIGO_FAMILIA", 8), (None, "NOME_FAMILIA", 150)]),
                 ("grpGrupo", "CODIGO_GRUPO",
                  [("Grupo:", None, 18), (None, "CODIGO_GRUPO", 8), (None, "NOME_GRUPO", 150)])],
         lists="date_box_dash", sources=("Q_GrupoAna", "Q_GrupoAnaEnderecadas"), dias="Dias Estoque"),
    dict(file="tipo_conservacao", name="ppReport_TipoConservacao", stem="Estoque Físico por Tipo Conservação",
         grid="tipo_conservacao",
         groups=[("grpConservacao", "ID_TIPO_CONSERVACAO",
                  [("Tipo Conservação:", None, 34), (None, "ID_TIPO_CONSERVACAO", 8),
                   (None, "DESC_TIPO_CONSERVACAO", 140)])],
         lists="date_box_dash", sources=("Q_TipoConservacaoAna", "Q_TipoConservacaoAnaEnderecadas"),
         dias="Dias Estoque", emissao="Emissão:"),
    dict(file="linha_abate", name="ppReport_LinhaAbate", stem="Estoque Físico por Classificação Abate",
         grid="linha_abate",
         groups=[("grpClassificacao", "@fldgrpClassificacao1",
                  [("Classificação Abate", None, 38), (None, "DESCRICAO_LINHA", 150)])],
         lists="date_box_dash", sources=("qryLinhaAbateAnalitico", "qryLinhaAbateAnaliticoEnd"),
         dias="Dias Estoque"),
    dict(file="nomenclatura", name="ppReport_Nomenclatura",
         stem="Estoque Físico por Nomenclatura e Linha Produto", grid="nomenclatura",
         groups=[("grpNomenclatura", "NOMENCLATURA", [("Nomenclatura:", None, 28), (None, "NOMENCLATURA", 160)],
                  "grey"),
                 ("grpLinha", "SEQUENCIAL_LINHA", [("Linha", None, 12), (None, "DESCRICAO_LINHA", 150)])],
         lists="date_box_dash", sources=("Q_NomenclaturaAna", "Q_NomenclaturaAnaEnderecada"),
         dias="Dias Estoque", summary_caption="TOTAL"),
    dict(file="almoxarifado", name="ppReportAlmoxarifado", stem="Estoque Físico por Almoxarifado",
         grid="almoxarifado",
         groups=[("grpAlmoxarifado", "CODIGO_ALMOXARIFADO",
                  [("Almoxarifado", None, 25), (None, "NOME_ALMOXARIFADO", 150)])],
         lists="date_box_dash", sources=("Q_AlmoxarifadoAna", "Q_AlmoxarifadoAnaEnderecadas"),
         dias="Dias Estoque"),
    dict(file="data_fornecedor", name="ppReport_DataFornecedor",
         stem="Estoque Físico por Data de Produção e Fornecedor", grid="data_fornecedor",
         groups=[("grpLinha", "SEQUENCIAL_LINHA", [("Linha", None, 12), (None, "DESCRICAO_LINHA", 150)]),
                 ("grpProduto", "SEQUENCIAL_PRODUTO", "empty_no_repeat")],
         lists="box_weight", sources=("Q_DataAnaFornecedor", "Q_DataAnaEnderecadasFornecedor"),
         dias="Dias Estoque:"),
]


def contract_header():
    h = 5.0
    e = [text("lblgrpContratoCap0", "Contrato", 0, 0.5, 17, 4, font=font(10, bold=True)),
         field("fldgrpContrato0", "ORDEM_VENDA", 18, 0.5, 40, 4, font=font(10, bold=True)),
         text("lblgrpContratoCap1", "Ordem venda", 60, 0.5, 24, 4, font=font(10, bold=True)),
         field("fldgrpContrato1", "ID_ORDEM_VENDA", 85, 0.5, 20, 4, font=font(10, bold=True)),
         text("lblgrpContratoCap2", "Numero ref.", 107, 0.5, 22, 4, font=font(10, bold=True)),
         # Filled from ORDEM_VENDA_NUMERO by the group header's handler: a memo wraps long references.
         el("memo", "memoOrdemVendaNumero", text="", left=130, top=0.5, width=A4_WIDTH - 130, height=4,
            font=font(10, bold=True))]
    return {"name": "grpContratoHeader", "height": h, "elements": e}


def standard_layout(item):
    cols, bands, width, heading_font, detail_font = standard_grid(item["grid"])
    landscape = item["grid"] == "rastreabilidade"
    header, rule_y = page_header(width, item["stem"], item["dias"])
    header += column_heading(cols, bands, rule_y, heading_font, width)
    header_height = rule_y + 9.6
    total_font = dict(detail_font, bold=True)

    groups = []
    for g in item["groups"]:
        name, brk, parts = g[0], g[1], g[2]
        grey = len(g) > 3 and g[3] == "grey"
        level = {"name": name}
        if brk.startswith("@"):
            level["breakElement"] = brk[1:]
        else:
            level["breakColumn"] = brk
        if name == "grpGrupo":
            level["keepTogether"] = True
        footer_h = 3.8
        footer = {"name": "%sFooter" % name, "height": footer_h,
                  "elements": section_fills(bands, footer_h, name) + [hline(bands[0][3], 0.1,
                                                                           bands[-1][3] + bands[-1][4] - bands[0][3])]
                  + total_fields(cols, footer_h, name, name, total_font)}
        if parts == "contrato":
            level["header"] = contract_header()
            level["footer"] = footer
        elif parts == "empty_no_repeat":
            level["reprintHeader"] = False
            level["footer"] = footer
        elif parts is None:
            pass  # traceability product level: no header, no footer
        else:
            level["header"] = group_header(name, parts, grey=grey)
            level["footer"] = footer
        groups.append(level)

    detail_h = 3.2
    first_top = detail_h + 0.6
    kind = item["lists"]
    first_heading = None
    lists = [box_list("lstAna", item["sources"][0], kind, first_top)]
    if item["sources"][1]:
        second = box_list("lstEnd", item["sources"][1], kind, first_top + 10.5, title="Endereçadas")
        second["below"] = "lstAna"
        lists.append(second)
    detail_elements = section_fills(bands, detail_h, "Det")
    detail_elements += detail_fields(cols, detail_h, detail_font,
                                     font(7) if item["grid"] == "data_embalagem" else None)
    if item["grid"] == "data_fornecedor":
        for x in detail_elements:
            if x.get("name") in ("fldProduto", "fldDescricao"):
                x["suppressRepeated"] = True
    detail_elements += lists
    bottom = max(x["top"] + x["height"] for x in lists)
    detail = {"name": "detalhe", "height": round(bottom + 0.4, 2), "split": True, "elements": detail_elements}

    summary_h = 4.0
    summary_elements = section_fills(bands, summary_h, "Sum") + [
        hline(bands[0][3], 0.1, bands[-1][3] + bands[-1][4] - bands[0][3])]
    if item.get("summary_caption"):
        summary_elements.append(text("lblTotalGeral", item["summary_caption"], 14, 0.2, 40, summary_h - 0.4,
                                     font=font(8, bold=True)))
    summary_elements += total_fields(cols, summary_h, "Geral", None, total_font)

    return {
        "name": item["name"],
        "page": page("A4", "landscape" if landscape else "portrait"),
        "font": {"family": "Arial", "size": 8},
        "pageHeader": {"name": "cabecalho", "height": round(header_height, 2), "elements": header},
        "groups": groups,
        "detail": detail,
        "summary": {"name": "sumario", "height": summary_h, "elements": summary_elements},
        "pageFooter": page_footer(width, item.get("emissao", "Emissão")),
    }


# ---------------------------------------------------------------------------------------------------
# Product and date layout; separation-lot layout.

def product_layout(lot=False):
    width = A4_WIDTH
    stem = "Lote Separação" if lot else "Estoque Físico por Produto e Data de Produção"
    header, rule_y = page_header(width, stem, "Dias Estoque:")
    header_height = rule_y + 1.5
    hb = font(8, bold=True)
    gh = 9.0
    if lot:
        e = [text("lblLoteCap", "Lote:", 0, 0.5, 10, 4.2, font=font(10, bold=True)),
             field("fldEtiquetaLote", "ETIQUETA_LOTE", 11, 0.5, 52, 4.2, font=font(10, bold=True)),
             field("fldCodigoProduto", "CODIGO_PRODUTO", 64, 0.5, 14, 4.2, font=font(10), align="right"),
             field("fldDescricaoProduto", "DESCRICAO_PRODUTO", 80, 0.5, 117, 4.2, font=font(10))]
        headings = [("QtdeCaixas", "Qtde Caixas", 36, 17), ("Quilos", "Quilos", 65, 15),
                    ("DtProducao", "Dt. Produção", 85, 18), ("QtdeDias", "Qtde Dias", 105, 16),
                    ("SIF", "SIF", 125, 12), ("DataValidade", "Data Validade", 140, 20)]
    else:
        e = [field("fldCodigoProduto", "CODIGO_PRODUTO", 0, 0.5, 14, 4.2, font=font(10), align="right"),
             field("fldDescricaoProduto", "DESCRICAO_PRODUTO", 16, 0.5, 160, 4.2, font=font(10))]
        # Design places: the break with neither SIF nor validity; the header handler moves them.
        headings = [("QtdeCaixas", "Qtde Caixas", 36, 17), ("Quilos", "Quilos", 65, 15),
                    ("DtProducao", "Dt. Produção", 85, 18), ("SIF", "SIF", 105.0, 12),
                    ("DiasProducao", "Dias Produção", 104.9, 20), ("DiasValidade", "Dias Validade", 126.9, 20),
                    ("DataValidade", "Data Validade", 105.3, 20)]
    for key, caption, x, w in headings:
        align = "right" if key in ("QtdeCaixas", "Quilos") else "left"
        e.append(text("lblCol%s" % key, caption, x, 5.0, w, 3.6, font=hb, align=align))
    e.append(hline(0, 8.8, 160))
    group = {"name": "grpLote" if lot else "grpProduto",
             "breakColumn": "ETIQUETA_LOTE" if lot else "N_CODIGO_PRODUTO",
             "header": {"name": "%sHeader" % ("grpLote" if lot else "grpProduto"), "height": gh, "elements": e}}
    gname = group["name"]
    footer = {"name": "%sFooter" % gname, "height": 4.2, "elements": [
        hline(36, 0.2, 45),
        text("lblTotal", "Total", 0, 0.4, 30, 3.6, font=hb),
        total("totCaixas", "CAIXAS", 36, 0.4, 17, 3.6, mask=INT, reset=gname, font=hb, align="right"),
        total("totPeso", "PESO", 60, 0.4, 20, 3.6, mask=KG, reset=gname, font=hb, align="right")]}
    group["footer"] = footer

    d7 = font(7)
    dh = 3.4
    d = [field("fldCaixas", "CAIXAS", 43, 0, 10, dh, mask=INT, font=d7, align="right"),
         field("fldPeso", "PESO", 65, 0, 15, dh, mask=KG, font=d7, align="right"),
         field("fldDataProducao", "DATA_PRODUCAO", 85, 0, 16, dh, mask=DATE, font=d7)]
    if lot:
        d += [field("fldQtdeDias", "QTDE_DIAS", 105, 0, 10, dh, mask=INT, font=d7, align="right"),
              field("fldSIF", "CODIGO_SIF", 125, 0, 12, dh, font=d7),
              field("fldDataValidade", "DATA_VALIDADE", 140, 0, 16, dh, mask=DATE, font=d7)]
    else:
        d += [field("fldSIF", "CODIGO_SIF", 105.0, 0, 12, dh, font=d7),
              field("fldDiasProducao", "QTDE_DIAS", 112.1, 0, 10, dh, mask=INT, font=d7, align="right"),
              field("fldDiasValidade", "DIAS_VALIDADE", 134.1, 0, 10, dh, mask=INT, font=d7, align="right"),
              field("fldDataValidade", "DATA_VALIDADE", 105.3, 0, 16, dh, mask=DATE, font=d7)]
    sources = ("Q_LoteSeparacaoAna", "Q_LoteSeparacaoAnaEnderecadas") if lot else \
        ("Q_ProdutoAna", "Q_ProdutoAnaEnderecadas")
    first = box_list("lstAna", sources[0], "box_weight", dh + 0.4, title="", title_line=False,
                     first_heading="Etiqueta")
    second = box_list("lstEnd", sources[1], "box_weight", dh + 0.4 + 10.5, title="Endereçadas")
    second["below"] = "lstAna"
    d += [first, second]
    detail = {"name": "detalhe", "height": round(second["top"] + second["height"] + 0.4, 2), "split": True,
              "elements": d}
    summary = {"name": "sumario", "height": 5.0, "elements": [
        hline(36, 0.6, 45),
        text("lblTotalGeral", "Total Geral", 0, 0.8, 30, 3.8, font=hb),
        total("totCaixasGeral", "CAIXAS", 36, 0.8, 17, 3.8, mask=INT, font=hb, align="right"),
        total("totPesoGeral", "PESO", 60, 0.8, 20, 3.8, mask=KG, font=hb, align="right")]}
    return {
        "name": "ppReport_LoteSeparacao" if lot else "ppReport_Produto",
        "page": page(),
        "font": {"family": "Arial", "size": 8},
        "pageHeader": {"name": "cabecalho", "height": round(header_height, 2), "elements": header},
        "groups": [group],
        "detail": detail,
        "summary": summary,
        "pageFooter": page_footer(width),
    }


# ---------------------------------------------------------------------------------------------------
# Chamber-and-address layouts (US Letter).

def chamber_address_layout(analytic):
    width = LETTER_WIDTH
    title = "Estoque Físico por Câmara e Endereço (%s)" % ("Analítico" if analytic else "Sintético")
    header, rule_y = page_header(width, title, "Dias Estoque:", company_field=False, address_row=True)
    hb = font(8, bold=True)
    grey_header = lambda name, caption, column, cap_w: {
        "name": "%sHeader" % name, "height": 5.2, "elements": [
            band_fill(0, 0.3, width, 4.6, GREY, "cor%s" % name),
            text("lbl%sCap" % name, caption, 1, 0.6, cap_w, 4, font=font(10)),
            field("fld%s" % name, column, cap_w + 2, 0.6, 150, 4, font=font(10, bold=True))]}
    if not analytic:
        cols = [("Produto", "CODIGO_PRODUTO", 0, 16, None, "right"),
                ("Descrição", "DESCRICAO_PRODUTO", 18, 90, None, "left"),
                ("Cx", "CAIXAS", 112, 16, INT, "right"),
                ("Pçs", "QUANTIDADE", 130, 16, INT, "right"),
                ("Kg", "PESO", 148, 22, KG, "right"),
                ("Média", "MEDIA", 172, 16, AVG2, "right")]
        heading = [text("lblSaldoEstoque", "SALDO ESTOQUE", 112, rule_y + 0.7, 76, 3.6, font=hb, align="center"),
                   hline(112, rule_y + 4.4, 76)]
        for cap, col, x, w, mask, al in cols:
            heading.append(text("lblCol%s" % col, cap, x, rule_y + 4.6, w, 3.6, font=hb, align=al))
        heading.append(hline(0, rule_y + 8.6, width, "lnColunas"))
        header += under_rule(heading, rule_y)
        d7 = font(7)
        detail = {"name": "detalhe", "height": 3.4, "elements": [
            field("fld%s" % col, col, x, 0, w - (0.4 if al == "right" else 0), 3.4, font=d7, align=al,
                  **({"mask": mask} if mask else {}))
            for cap, col, x, w, mask, al in cols]}
        gh = grey_header("grpCamara", "Câmara:", "DESCRICAO_CAMARA", 16)
        group = {"name": "grpCamara", "breakElement": "fldgrpCamara", "header": gh,
                 "footer": {"name": "grpCamaraFooter", "height": 4.4, "elements": [
                     hline(112, 0.2, 76),
                     text("lblTotalCamara", "Total Câmara:", 70, 0.4, 40, 3.6, font=hb, align="right"),
                     field("fldTotalCaixaCamara", "TOTAL_CAIXA_CAMARA", 112, 0.4, 15.6, 3.6, mask=INT, font=hb,
                           align="right"),
                     field("fldTotalQuantidadeCamara", "TOTAL_QUANTIDADE_CAMARA", 130, 0.4, 15.6, 3.6, mask=INT,
                           font=hb, align="right"),
                     field("fldTotalPesoCamara", "TOTAL_PESO_CAMARA", 148, 0.4, 21.6, 3.6, mask=KG, font=hb,
                           align="right"),
                     field("fldTotalMediaCamara", "TOTAL_MEDIA_CAMARA", 172, 0.4, 15.6, 3.6, mask=AVG2,
                           font=hb, align="right")]}}
        groups = [group]
        summary = {"name": "sumario", "height": 5.0, "elements": [
            hline(112, 0.4, 76),
            text("lblTotalGeral", "TOTAL:", 70, 0.8, 40, 3.8, font=hb, align="right"),
            field("fldTotalGeralCaixa", "TOTAL_GERAL_CAIXA", 112, 0.8, 15.6, 3.8, mask=INT, font=hb,
                  align="right"),
            field("fldTotalGeralQuantidade", "TOTAL_GERAL_QUANTIDADE", 130, 0.8, 15.6, 3.8, mask=INT, font=hb,
                  align="right"),
            field("fldTotalGeralPeso", "TOTAL_GERAL_PESO", 148, 0.8, 21.6, 3.8, mask=KG, font=hb, align="right"),
            field("fldTotalGeralMedia", "TOTAL_GERAL_MEDIA", 172, 0.8, 15.6, 3.8, mask=AVG2, font=hb,
                  align="right")]}
    else:
        cols = [("Endereço", "DESCRICAO_ENDERECO", 0, 42, None, "left", False),
                ("Pallet", "DESCRICAO_PALLET", 44, 30, None, "left", False),
                ("Data Produção", "DATA_PRODUCAO", 76, 20, DATE, "center", False),
                ("Data Validade", "DATA_VALIDADE", 98, 20, DATE, "center", False),
                ("Etiqueta", "NUMERO_CAIXA", 120, 30, None, "right", "count"),
                ("Pçs", "QUANTIDADE", 152, 14, INT, "right", "sum"),
                ("Peso", "PESO", 168, 20, KG, "right", "sum")]
        heading = []
        for cap, col, x, w, mask, al, _ in cols:
            heading.append(text("lblCol%s" % col, cap, x, rule_y + 0.8, w, 3.6, font=hb, align=al))
        heading.append(hline(0, rule_y + 4.8, width, "lnColunas"))
        header += under_rule(heading, rule_y)
        d7 = font(7)
        detail = {"name": "detalhe", "height": 3.2, "elements": [
            field("fld%s" % col, col, x, 0, w - (0.4 if al == "right" else 0), 3.2, font=d7, align=al,
                  **({"mask": mask} if mask else {}))
            for cap, col, x, w, mask, al, _ in cols]}

        def totals(suffix, reset, h):
            out = []
            for cap, col, x, w, mask, al, fn in cols:
                if not fn:
                    continue
                kw = {"function": fn, "font": hb, "align": "right"}
                if fn == "sum":
                    kw["mask"] = mask
                else:
                    kw["mask"] = INT
                if reset:
                    kw["reset"] = reset
                out.append(total("tot%s%s" % (col, suffix), col, x, 0.4, w - 0.4, h - 0.6, **kw))
            return out
        groups = [
            {"name": "grpCamara", "breakColumn": "DESCRICAO_CAMARA",
             "header": grey_header("grpCamara", "Câmara:", "DESCRICAO_CAMARA", 16),
             "footer": {"name": "grpCamaraFooter", "height": 4.4, "elements": [
                 hline(120, 0.2, 68),
                 text("lblTotalCamara", "Total Câmara:", 70, 0.4, 48, 3.6, font=hb, align="right")]
                 + totals("Camara", "grpCamara", 4.4)}},
            {"name": "grpProduto", "breakColumn": "CODIGO_PRODUTO",
             "header": grey_header("grpProduto", "Produto:", "DESCRICAO_CODIGO_PRODUTO", 16),
             "footer": {"name": "grpProdutoFooter", "height": 4.4, "elements": [hline(120, 0.2, 68)]
                        + totals("Produto", "grpProduto", 4.4)}},
            {"name": "grpEndereco", "breakColumn": "DESCRICAO_ENDERECO",
             "footer": {"name": "grpEnderecoFooter", "height": 0.4, "elements": []}},
            {"name": "grpPallet", "breakColumn": "DESCRICAO_PALLET",
             "footer": {"name": "grpPalletFooter", "height": 0.4, "elements": []}},
        ]
        summary = {"name": "sumario", "height": 5.0, "elements": [
            hline(120, 0.4, 68),
            text("lblTotalGeral", "TOTAL:", 70, 0.8, 48, 3.8, font=hb, align="right")]
            + totals("Geral", None, 5.0)}
    return {
        "name": "ppR_CamaraEnderecoAnalitico" if analytic else "ppR_CamaraEnderecoSintetico",
        "page": page("Carta"),
        "font": {"family": "Arial", "size": 8},
        "pageHeader": {"name": "cabecalho", "height": round(rule_y + (6.0 if analytic else 9.6), 2),
                       "elements": header},
        "groups": groups,
        "detail": detail,
        "summary": summary,
        "pageFooter": page_footer(width, usuario_field=False),
    }


def write(file_name, layout):
    path = os.path.join(HERE, file_name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(layout, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    for item in STANDARD:
        write(item["file"], standard_layout(item))
    write("produto", product_layout(lot=False))
    write("lote_separacao", product_layout(lot=True))
    write("camara_endereco_sintetico", chamber_address_layout(analytic=False))
    write("camara_endereco_analitico", chamber_address_layout(analytic=True))


if __name__ == "__main__":
    main()
