#!/usr/bin/python3
"""Reads a workbook back with openpyxl, a reader of its own, and prints what the tests check as JSON:
per sheet its rows (values as the file keeps them, formulas and their kept results, number formats,
boldness, outline levels), frozen panes, filter range, print set-up, conditional formats, and the data
ranges of its charts (from the chart parts, which openpyxl does not read back)."""
import datetime
import json
import re
import sys
import zipfile

import openpyxl


def valor(v):
    if isinstance(v, datetime.datetime):
        return {"data": v.strftime("%Y-%m-%d %H:%M:%S")}
    return v


def main(caminho):
    formulas = openpyxl.load_workbook(caminho)
    valores = openpyxl.load_workbook(caminho, data_only=True)
    saida = {"folhas": []}
    for nome in formulas.sheetnames:
        ws, wv = formulas[nome], valores[nome]
        linhas = []
        for rf, rv in zip(ws.iter_rows(), wv.iter_rows()):
            linhas.append({
                "nivel": ws.row_dimensions[rf[0].row].outlineLevel or 0,
                "celulas": [valor(c.value) for c in rv],
                "formulas": [c.value if isinstance(c.value, str) and c.value.startswith("=") else None for c in rf],
                "formatos": [c.number_format for c in rf],
                "negrito": [bool(c.font and c.font.b) for c in rf],
            })
        regras = []
        for faixa in ws.conditional_formatting:
            for r in faixa.rules:
                regras.append({"faixa": str(faixa.sqref), "formula": list(r.formula or [])})
        saida["folhas"].append({
            "nome": nome,
            "linhas": linhas,
            "congelada": ws.freeze_panes,
            "filtro": ws.auto_filter.ref,
            "paisagem": ws.page_setup.orientation == "landscape",
            "papel": ws.page_setup.paperSize,
            "repete": ws.print_title_rows,
            "ajusteLargura": ws.page_setup.fitToWidth,
            "regras": regras,
        })
    graficos = []
    with zipfile.ZipFile(caminho) as z:
        for parte in sorted(n for n in z.namelist() if re.match(r"xl/charts/chart\d+\.xml", n)):
            xml = z.read(parte).decode("utf-8")
            graficos.append({
                "empilhado": "<c:grouping val=\"stacked\"/>" in xml,
                "titulo": " ".join(re.findall(r"<a:t>([^<]*)</a:t>", xml)),
                "referencias": re.findall(r"<c:f>([^<]*)</c:f>", xml),
            })
    saida["graficos"] = graficos
    json.dump(saida, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
