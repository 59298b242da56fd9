#include "reports/stock/layouts/query_data_source.h"

#include <QByteArray>

namespace est03::stock {

QVariant paraVariant(const sql::Value& valor) {
    switch (valor.type()) {
    case sql::Value::Type::Null:
        return {};
    case sql::Value::Type::Integer:
        return QVariant(qlonglong(valor.asInteger()));
    case sql::Value::Type::Double:
    case sql::Value::Type::DateTime:
        return QVariant(valor.asDouble());
    case sql::Value::Type::Text:
        return QVariant(QString::fromStdString(valor.asText()));
    case sql::Value::Type::Blob: {
        const auto& bytes = valor.asBlob();
        return QVariant(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    }
    return {};
}

QueryDataSource::QueryDataSource(sql::Query& query, GravacaoPassagens& gravacao, Papel papel,
                                 QStringList colunas)
    : query_(query), gravacao_(&gravacao), papel_(papel) {
    for (const QString& c : colunas)
        colunasGravadas_ << c.toLower();
    gravacao.aoDescartar([this] {
        leituras_.clear();
        leituras_.shrink_to_fit();
        gravandoAgora_ = false;
    });
}

void QueryDataSource::first() {
    colunas_.clear();
    camposLidos_ = -1;
    reproduzida_ = nullptr;
    linha_ = 0;
    gravandoAgora_ = false;
    if (gravacao_) {
        if (papel_ == Papel::Mestre) {
            if (gravacao_->iniciarPassagem() && !leituras_.empty()) {
                reproduzida_ = &leituras_.front();
                return;
            }
        } else if (gravacao_->reproduzindo()) {
            if (passagemVista_ != gravacao_->passagem()) {
                passagemVista_ = gravacao_->passagem();
                proximaLeitura_ = 0;
            }
            static const Leitura vazia;
            reproduzida_ = proximaLeitura_ < leituras_.size() ? &leituras_[proximaLeitura_] : &vazia;
            ++proximaLeitura_;
            return;
        }
    }
    if (query_.active())
        query_.first();
    if (gravacao_ && gravacao_->gravando()) {
        if (papel_ == Papel::Mestre)
            leituras_.clear();
        novaLeitura();
        gravarLinha();
    }
}

void QueryDataSource::novaLeitura() {
    Leitura l;
    if (query_.active()) {
        for (int i = 0; i < query_.fieldCount(); ++i) {
            const QString nome = QString::fromStdString(query_.fieldName(i)).toLower();
            if ((colunasGravadas_.isEmpty() || colunasGravadas_.contains(nome)) &&
                !l.colunas.contains(nome)) {
                l.colunas << nome;
                l.campos.push_back(i);
            }
        }
    }
    leituras_.push_back(std::move(l));
    gravandoAgora_ = true;
}

void QueryDataSource::gravarLinha() {
    if (!gravandoAgora_)
        return;
    if (eof()) {
        if (papel_ == Papel::Mestre)
            gravacao_->mestreCompleto();
        gravandoAgora_ = false;
        return;
    }
    Leitura& l = leituras_.back();
    if (!gravacao_->reservar(l.campos.size() + 1))
        return; // over the budget: the recording was dropped
    for (int campo : l.campos)
        l.valores.push_back(paraVariant(query_.field(campo)));
    ++l.linhas;
}

void QueryDataSource::next() {
    if (reproduzida_) {
        if (linha_ < reproduzida_->linhas)
            ++linha_;
        return;
    }
    if (query_.active() && !query_.eof())
        query_.next();
    gravarLinha();
}

bool QueryDataSource::eof() const {
    if (reproduzida_)
        return linha_ >= reproduzida_->linhas;
    return !query_.active() || query_.eof();
}

int QueryDataSource::indice(const QString& column) const {
    if (!query_.active())
        return -1;
    const int n = query_.fieldCount();
    if (n != camposLidos_) {
        colunas_.clear();
        for (int i = 0; i < n; ++i) {
            const QString nome = QString::fromStdString(query_.fieldName(i)).toLower();
            if (!colunas_.contains(nome))
                colunas_.insert(nome, i);
        }
        camposLidos_ = n;
    }
    return colunas_.value(column.toLower(), -1);
}

QVariant QueryDataSource::value(const QString& column) const {
    if (eof())
        return {};
    if (reproduzida_) {
        const qsizetype i = reproduzida_->colunas.indexOf(column.toLower());
        return i < 0 ? QVariant()
                     : reproduzida_->valores[linha_ * reproduzida_->campos.size() + std::size_t(i)];
    }
    const int i = indice(column);
    return i < 0 ? QVariant() : paraVariant(query_.field(i));
}

bool QueryDataSource::hasColumn(const QString& column) const {
    if (reproduzida_)
        return reproduzida_->colunas.contains(column.toLower());
    return indice(column) >= 0;
}

} // namespace est03::stock
