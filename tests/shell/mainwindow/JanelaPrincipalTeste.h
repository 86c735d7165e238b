// The main window on a demo shop for the window's tests: a scratch database with generated products and a few
// made for the searches (a product on promotion, one whose only barcode is a pack, one with two barcodes, one
// without a price but with a barcode, codes that begin with others), a fresh window started as the program
// starts it, and its jobs recorded.
#pragma once

#include "dispatch/CatalogoModelos.h"
#include "platform/report/PrintSink.h"
#include "platform/report/RecordingSink.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Forms.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TDMConexao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/shell/BancoTeste.h"
#include "tests/shell/mainwindow/LojaDemo.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <optional>

namespace janelateste {

using testsupport::ModalAnswerer;
using testsupport::ScratchDatabase;

class JanelaPrincipal : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        banco_ = std::make_unique<ScratchDatabase>(testsupport::ServerKind::Postgres, QStringLiteral("janela"));
        lojademo::carregar(*banco_, 120);
        auto c = bancoteste::conectar(*banco_);
        // A product without barcode on promotion, one whose only barcode is a pack, one with two barcodes, and
        // one with accents to search for.
        c->execute(QStringLiteral(
            "INSERT INTO produto (codproduto, descricao, preco, quantidade) VALUES "
            "(990001, 'TESTE EM PROMOCAO', 100, 3), (990002, 'TESTE DEZ', 10, 0), "
            "(990003, 'TESTE DOIS CODIGOS', 7.5, 1), (990004, 'ÁGUA TÔNICA QUIXADÁ', 4.2, 0)"));
        c->execute(QStringLiteral(
            "INSERT INTO codigobarra (codproduto, codigobarra, fatorbaixa) VALUES "
            "(990002, '17890000000024', 6), (990003, '7890000000031', 1), (990003, '7890000000048', 1)"));
        // 237 has no price, so it is not listed, while 2370 is; descriptions with "%" and "_" in them.
        c->execute(QStringLiteral(
            "INSERT INTO produto (codproduto, descricao, preco, quantidade) VALUES "
            "(237, 'LINGUICA SEM PRECO', 0, 1), (2370, 'SALAME ITALIANO KG', 100.49, 1), "
            "(880001, 'ZZ 100% ALGODAO', 5, 1), (880002, 'ZZ 1000 ALGODAO', 5, 1), (880003, 'ZZ 1_0 LINHO', 5, 1)"));
        // 7701 and 77010: ordered by description (or barcode) the longer code comes first. 237's barcode names a
        // product the list does not hold.
        c->execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) VALUES "
                                  "(7701, 'ORDEM B CODIGO CURTO', 5, 1), (77010, 'ORDEM A CODIGO LONGO', 6, 1)"));
        c->execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra, fatorbaixa) VALUES "
                                  "(7701, '7890000077019', 1), (237, '7890000002370', 1)"));
        c->execute(QStringLiteral("INSERT INTO promocao (codpromocao, descricao, tipopromocao, status) VALUES "
                                  "(99001, 'TESTE', 'Normal', true)"));
        c->execute(QStringLiteral("INSERT INTO promocaoproduto (codpromocao, codproduto, precoantigo, precopromocao) "
                                  "VALUES (99001, 990001, 120, 100)"));
    }
    static void TearDownTestSuite() { banco_.reset(); }

    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ASSERT_TRUE(pasta.isValid());
        qputenv("PGPASSWORD", banco_->server().password.toUtf8());
        conexao = bancoteste::conectar(*banco_);
    }
    void TearDown() override
    {
        gravando.reset();
        janela.reset();
        contexto.reset();
        vcl::freeForm(DMConexao);
        qunsetenv("PGPASSWORD");
    }

    // Writes settings columns straight to the table (as another station would) before the window starts.
    void configurar(const QString& atribuicoes)
    {
        db::Table t(conexao.get());
        AbrirConfiguracaoEtiqueta(t); // the default row when there is none yet
        conexao->execute(QStringLiteral("UPDATE imprimeetiqueta SET ") + atribuicoes);
    }

    // A fresh context and window, started as the program starts it.
    TFImprimeEtiqueta& abrir()
    {
        janela.reset();
        contexto.reset();
        contexto = std::make_unique<ContextoAplicacao>();
        contexto->caminhoArquivoIni = bancoteste::escreverArquivoIni(pasta.path(), *banco_);
        janela = std::make_unique<TFImprimeEtiqueta>(contexto.get());
        janela->show();
        QApplication::setActiveWindow(janela.get());
        janela->FormShow();
        return *janela;
    }

    // A window that prints the 6,5 x 1 cm label straight on a printer (`umaCopia`: without the copies
    // dialog), or previews it, its jobs recorded in `gravador`, the cursor in "Código".
    TFImprimeEtiqueta& abrirParaImprimir(bool umaCopia, const QString& tipo = ImpressaoDireta)
    {
        configurar(QStringLiteral("modelo = %1, tipoimpressao = %2, selecaoimpressora = 'Termica-Caixa', "
                                  "impressaounica = %3, exibirconfiguracoesantesdeimprimir = false, "
                                  "ultimapesquisa = NULL, ultimaposicaoradiogroup = 0")
                       .arg(rtl::quotedStr(Modelo::Etiqueta65x1()), rtl::quotedStr(tipo),
                            umaCopia ? QStringLiteral("true") : QStringLiteral("false")));
        abrir();
        gravando.emplace(&gravador);
        janela->Edit2->setFocus();
        return *janela;
    }
    void imprimir() { janela->findChild<QToolButton*>(QStringLiteral("BitBtn2"))->click(); }
    // "Imprimir" must refuse with "Código Não Encontrado!" and print nothing.
    void imprimirRecusado()
    {
        const size_t antes = gravador.jobs().size();
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        imprimir();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Código Não Encontrado!"));
        EXPECT_EQ(gravador.jobs().size(), antes);
    }
    // "Imprimir" prints (or previews) without a question; the code the label shows.
    QString imprimirSemPerguntas()
    {
        const size_t antes = gravador.jobs().size();
        {
            ModalAnswerer nenhum;
            imprimir();
        }
        return gravador.jobs().size() == antes + 1 ? codigoImpresso(gravador.jobs().back()) : QString();
    }
    // Types a code into "Código" as the user does, the edit emptied first.
    void digitarCodigo(const QString& codigo)
    {
        janela->Edit2->setFocus();
        janela->Edit2->clear();
        QTest::keyClicks(janela->Edit2, codigo);
    }
    static QString codigoImpresso(const report::RecordedJob& job)
    {
        const report::RecordedObject* memo = job.pages.front().find(QStringLiteral("MemoCodigo"));
        return memo ? memo->text : QString();
    }

    db::Query& produtos() { return *janela->ZQuery1; }
    qint64 codigoAtual() { return produtos().fieldByName(QStringLiteral("codproduto")).asInteger(); }
    QString textoAtual(const char* campo) { return produtos().fieldByName(QLatin1String(campo)).asString(); }
    qint64 numero(const QString& sql)
    {
        db::Query q(conexao.get());
        q.setSql(sql);
        q.open();
        return q.field(0).asInteger();
    }

    inline static std::unique_ptr<ScratchDatabase> banco_;
    QTemporaryDir pasta;
    std::unique_ptr<db::Connection> conexao;
    std::unique_ptr<ContextoAplicacao> contexto;
    std::unique_ptr<TFImprimeEtiqueta> janela;
    report::RecordingSink gravador;
    std::optional<report::ScopedJobRecorder> gravando;
};

} // namespace janelateste
