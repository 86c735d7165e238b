// Envelope of an incremental synchronisation by updated_at: the window and page asked for and the rows and
// counts of the answer. Dados is nil until someone hands a list over; the envelope then owns it.
#pragma once

#include "Compartilhados/ORM/Json/JsonBr.h"
#include "Compartilhados/ORM/vxEntidade.h"
#include "Compartilhados/ORM/vxErro.h"
#include "Compartilhados/ORM/vxFuncoesSQL.h"

#include <QHash>

template <class T>
class TAtualizacaoApp : public TvxObjeto {
public:
    TDataHora DataInicio;
    TDataHora MaxDate;
    qint32 Pagina = 0;
    qint32 Empresa_id = 0;
    std::unique_ptr<TObjectList<T>> Dados;
    qint32 QtdPagina = 0;
    qint32 QtdRegistros = 0;

    // A new envelope read from the parameter "atualizacao" (its JSON text); Empresa_id is then set to
    // _Empresa_id whatever the text said. A missing parameter raises EvxErro.
    static std::unique_ptr<TAtualizacaoApp> Parse(const QHash<QString, QString>& Params, qint32 _Empresa_id)
    {
        const auto it = Params.constFind(QStringLiteral("atualizacao"));
        if (it == Params.constEnd())
            throw EvxErro(QStringLiteral("Parâmetro \"atualizacao\" não informado"));
        auto envelope = std::make_unique<TAtualizacaoApp>();
        TJsonBr::JsonToObject(*it, envelope.get());
        envelope->Empresa_id = _Empresa_id;
        return envelope;
    }

    QString ToJSON() const { return TJsonBr::ObjectToJsonString(this, false); }
    QString ToGzip() const { return CompactaTextoGzip(ToJSON()); }
    QString SaveToFile(const QString& Nome) const { return GravaJsonDatado(Nome, ToJSON()); }

    static const TvxMetaClasse& Meta()
    {
        auto c = [](const char* coluna) { return Campo(QLatin1String(coluna), QLatin1String(coluna)); };
        static const TvxMetaClasse meta =
            TvxMeta<TAtualizacaoApp>(QStringLiteral("TAtualizacaoApp<%1>").arg(T::Meta().NomeQualificado()),
                                     QStringLiteral("DTO.AtualizacaoApp"))
                .template Prop<&TAtualizacaoApp::DataInicio>(QStringLiteral("DataInicio"), c("dataInicio"))
                .template Prop<&TAtualizacaoApp::MaxDate>(QStringLiteral("MaxDate"), c("maxdate"))
                .template Prop<&TAtualizacaoApp::Pagina>(QStringLiteral("Pagina"), c("pagina"))
                .template Prop<&TAtualizacaoApp::Empresa_id>(QStringLiteral("Empresa_id"), c("empresa_id"))
                .template Prop<&TAtualizacaoApp::Dados>(QStringLiteral("Dados"), c("dados"))
                .template Prop<&TAtualizacaoApp::QtdPagina>(QStringLiteral("QtdPagina"), c("qtdpagina"))
                .template Prop<&TAtualizacaoApp::QtdRegistros>(QStringLiteral("QtdRegistros"), c("qtdregistros"));
        return meta;
    }
    const TvxMetaClasse* MetaClasse() const override { return &Meta(); }
};
