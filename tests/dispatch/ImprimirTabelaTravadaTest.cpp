// "Imprimir" reads the product list again before it prints. With the product table held by another session of
// the server (a VACUUM FULL, a price import) it waits no longer than the list's other reads: the user is told
// within seconds, nothing prints, and once the table is free the same click prints.
#include "platform/vcl/Application.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/dispatch/ProdutoTravado.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using lojateste::Loja;
using lojateste::ProdutoTravado;

namespace {

TEST(ImprimirTabelaTravada, ImprimirSaysTheProductTableIsInUseWithinSeconds)
{
    REQUIRE_POSTGRES();
    Loja loja(QStringLiteral("dispatch_tabela_travada"));
    QStringList mensagens;
    const vcl::ExceptionHook anterior = vcl::setExceptionHook([&mensagens](const QString& m) { mensagens << m; });
    loja.configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    loja.configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Argox"));
    loja.configurar(QStringLiteral("impressaounica"), true);
    loja.configurar(QStringLiteral("exibirconfiguracoesantesdeimprimir"), false);
    TFImprimeEtiqueta& janela = loja.janela();
    auto imprimir = [&janela] {
        auto clique = [&janela] { janela.BitBtn2Click(); };
        vcl::runHandler(clique); // as Qt calls the button's handler: what it throws is shown to the user
    };
    ASSERT_TRUE(loja.irPara(lojateste::CodArroz, QStringLiteral("7896543210982")));

    qint64 levou = 0;
    {
        ProdutoTravado trava(bancoteste::configuracoes(loja.banco()));
        testsupport::ModalAnswerer nenhum;
        QElapsedTimer relogio;
        relogio.start();
        imprimir();
        levou = relogio.elapsed();
    }
    EXPECT_LT(levou, 20000); // far past the list's 3 s, far short of the lock's minute
    EXPECT_EQ(mensagens, QStringList{TabelaProdutosEmUso()});
    EXPECT_TRUE(loja.gravador().jobs().empty());
    EXPECT_EQ(janela.ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString(), QStringLiteral("7896543210982"));

    mensagens.clear();
    {
        testsupport::ModalAnswerer nenhum;
        imprimir();
    }
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(loja.gravador().jobs().size(), 1u);
    vcl::setExceptionHook(anterior);
}

} // namespace
