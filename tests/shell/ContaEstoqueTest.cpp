// The stock run's closing message and its offer to go on, as the shop reads them once the print server left some of
// the run's jobs unsettled: what went is counted on the server's word only, and what nobody can account for is
// named with its products.
#include "shell/runs/ContaEstoque.h"

#include <gtest/gtest.h>

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

TrabalhoPorConferir trabalho(int numero, std::vector<ItemEstoque> itens)
{
    TrabalhoPorConferir t;
    t.servidor = "127.0.0.1:631";
    t.impressora = QStringLiteral("Termica");
    t.numero = numero;
    t.marca = "e1";
    t.itens = std::move(itens);
    return t;
}

const ItemEstoque cafe{101, QStringLiteral("CAFE TORRADO 500G"), QStringLiteral("7891234567895"), 5, 25};
const ItemEstoque arroz{102, QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("7896543210982"), 10, 12};

} // namespace

// A run that went to its end while the server forgot jobs it never showed printing: the count leaves those labels
// out (the bar stays where the run got), and the message names the jobs and their products to check at the printer.
TEST(ContaEstoque, WhatNobodyCanAccountForIsNamedAndNotCounted)
{
    ContaEstoque conta(2, 40);
    conta.enviou(101, 20);
    conta.enviou(102, 20);
    conta.passou(40);
    conta.naoSeSabe({101, {}, {}, 10});
    conta.naoSeSabe({102, {}, {}, 10});
    EXPECT_EQ(conta.feitas(), 40);
    DestinoDasEtiquetas destino;
    destino.semSaber = {trabalho(7, {cafe}), trabalho(9, {cafe, arroz})};
    EXPECT_EQ(conta.mensagemFinal(false, destino, SemEtiqueta()).toStdString(),
              L("Impressão do estoque concluída. Etiquetas enviadas: 20 de 40.\nSem como saber se saíram, e não "
                "contadas: 20 etiquetas, dos trabalhos 7 e 9 em \"Termica\" (20 etiquetas), que o servidor de "
                "impressão não confirmou e não conhece mais. Confira na impressora: 101 - CAFE TORRADO 500G, código de "
                "barras 7891234567895: 10 etiquetas; 102 - ARROZ TIPO 1 5KG, código de barras 7896543210982: 10 "
                "etiquetas.")
                  .toStdString());
}

// Labels of a job the server lost go again: counted once, when they go again.
TEST(ContaEstoque, LabelsOfALostJobAreCountedOnceWhenTheyGoAgain)
{
    ContaEstoque conta(1, 20);
    conta.enviou(101, 10);
    conta.enviou(101, 10);
    conta.passou(20);
    conta.perdeu({101, {}, {}, 10});
    EXPECT_EQ(conta.feitas(), 10);
    EXPECT_EQ(conta.andamento().toStdString(), "Produtos enviados: 1 de 1\nEtiquetas enviadas: 10 de 20");
    conta.enviou(101, 10);
    conta.passou(10);
    EXPECT_EQ(conta.feitas(), 20);
    EXPECT_EQ(conta.etiquetasEnviadas(), 20);
}

// Going on names every job the server had not finished, a queue's together, and what going on does with them.
TEST(ContaEstoque, GoingOnNamesEveryJobLeftToAskAbout)
{
    ContinuacaoEstoque c;
    c.modelo = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");
    c.parou = QDateTime::currentDateTime();
    c.itens = {arroz};
    const struct {
        const char* caso;
        std::vector<TrabalhoPorConferir> porConferir;
        QString texto;
    } casos[] = {
        {"um trabalho", {trabalho(12, {cafe})},
         L(" Antes, o trabalho 12 em \"Termica\" (5 etiquetas), que o servidor de impressão não confirmou, é "
           "conferido: se o servidor o tem ou o imprimiu, conta; se não, é retirado e vai de novo; se ninguém souber "
           "dizer, é informado e não conta.")},
        {"três trabalhos", {trabalho(12, {cafe}), trabalho(13, {cafe}), trabalho(14, {arroz})},
         L(" Antes, os trabalhos 12, 13 e 14 em \"Termica\" (20 etiquetas), que o servidor de impressão não "
           "confirmou, são conferidos: os que o servidor tem ou imprimiu contam; os outros são retirados e vão de "
           "novo; os que ninguém souber dizer são informados e não contam.")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        c.porConferir = caso.porConferir;
        EXPECT_TRUE(c.pergunta().contains(caso.texto + L("\n\nContinuar de onde parou?"))) << c.pergunta().toStdString();
        ContaEstoque conta(2, 30);
        conta.falhou(QStringLiteral("Sem resposta."));
        EXPECT_TRUE(conta.mensagemFinal(false, DestinoDasEtiquetas(), SemEtiqueta(), &c).endsWith(caso.texto))
            << conta.mensagemFinal(false, DestinoDasEtiquetas(), SemEtiqueta(), &c).toStdString();
    }
}

// Labels that nobody can account for are looked for at the printer by what they carry: a product with two barcodes
// is named once for each, with its barcode; a label of a row of three carries no barcode of its own.
TEST(ContaEstoque, EachUnaccountedLineNamesTheBarcodeItsLabelsCarry)
{
    const ItemEstoque arroz1{1, QStringLiteral("ARROZ TIPO 1 TIO ARLINDO 5KG"), QStringLiteral("7896006711117"), 5, 5};
    const ItemEstoque arroz2{1, QStringLiteral("ARROZ TIPO 1 TIO ARLINDO 5KG"), QStringLiteral("17896006711114"), 5, 5};
    const ItemEstoque tres{2, QStringLiteral("FEIJAO 1KG"), QString(), 3, 3};
    ContaEstoque conta(2, 13);
    DestinoDasEtiquetas destino;
    destino.semSaber = {trabalho(7, {arroz1}), trabalho(8, {arroz2, tres})};
    const QString aviso = conta.mensagemFinal(false, destino, SemEtiqueta());
    EXPECT_TRUE(aviso.endsWith(L("Confira na impressora: 1 - ARROZ TIPO 1 TIO ARLINDO 5KG, código de barras "
                                 "7896006711117: 5 etiquetas; 1 - ARROZ TIPO 1 TIO ARLINDO 5KG, código de barras "
                                 "17896006711114: 5 etiquetas; 2 - FEIJAO 1KG: 3 etiquetas.")))
        << aviso.toStdString();
}

// A run interrupted with jobs it was still checking, then gone on with: the closing count is the whole run's, each
// label once, those sent before the interruption apart, whatever the server then says of the jobs it was checking.
TEST(ContaEstoque, GoingOnCountsTheWholeRunOnce)
{
    // The first run: 202 labels; 10 printed, then 27 in three jobs the server had not finished (counted sent), and
    // a job of 5 that went whole and was never confirmed (not counted); interrupted there.
    const ItemEstoque a{1, QStringLiteral("ARROZ"), QStringLiteral("7896006711117"), 9, 10};
    const ItemEstoque b{2, QStringLiteral("FEIJAO"), QStringLiteral("7896006711124"), 10, 10};
    const ItemEstoque c{3, QStringLiteral("CAFE"), QStringLiteral("7896006711131"), 8, 8};
    const ItemEstoque d{4, QStringLiteral("ACUCAR"), QStringLiteral("7896006711148"), 5, 5};
    std::vector<TrabalhoPorConferir> porConferir{trabalho(11, {a}), trabalho(12, {b}), trabalho(13, {c}),
                                                 trabalho(14, {d})};
    for (size_t i = 0; i < 3; ++i)
        porConferir[i].aceito = true;
    ContaEstoque primeira(20, 202);
    primeira.enviou(9, 10);
    primeira.passou(10);
    for (const ItemEstoque& item : {a, b, c})
        primeira.enviou(item.codproduto, item.etiquetas);
    primeira.falhou(QStringLiteral("Sem resposta."));
    EXPECT_TRUE(primeira.mensagemFinal(false, DestinoDasEtiquetas(), SemEtiqueta())
                    .startsWith(L("Impressão do estoque interrompida por um erro. Etiquetas enviadas: 37 de 202.")));
    const ContaAnterior anterior = primeira.paraContinuar(porConferir, {});
    // A job the first run named as nobody can account for is named again by the whole run's closing message.
    const QString nomeado = ContaEstoque(primeira.paraContinuar(porConferir, {trabalho(9, {cafe})}), 192)
                                .mensagemFinal(false, DestinoDasEtiquetas(), SemEtiqueta());
    EXPECT_TRUE(nomeado.contains(L("\nSem como saber se saíram, e não contadas: 5 etiquetas, do trabalho 9 em")))
        << nomeado.toStdString();

    enum Veredito { Conta, VaiDeNovo, NinguemSabe, ContaEPerdeDepois };
    const struct {
        const char* caso;
        std::vector<Veredito> vereditos; // of the jobs 11 to 14, as the next run asks about them
        const char* contagem;
    } casos[] = {
        {"todos contam", {Conta, Conta, Conta, Conta}, "202 de 202 (42 antes da interrupção, 160 agora)."},
        {"um vai de novo", {Conta, VaiDeNovo, Conta, Conta}, "202 de 202 (32 antes da interrupção, 170 agora)."},
        {"um que ninguém sabe", {Conta, Conta, NinguemSabe, Conta}, "194 de 202 (34 antes da interrupção, 160 agora)."},
        {"contado e perdido depois", {ContaEPerdeDepois, Conta, Conta, Conta},
         "202 de 202 (33 antes da interrupção, 169 agora)."},
        {"nenhum conta", {VaiDeNovo, VaiDeNovo, VaiDeNovo, VaiDeNovo}, "202 de 202 (10 antes da interrupção, 192 agora)."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // What the earlier run left: 160 labels, and the four jobs.
        ContaEstoque conta(anterior, 160 + 32);
        EXPECT_EQ(conta.andamento().toStdString(), L("Produtos enviados: 1 de 20\nEtiquetas enviadas: 10 de 202").toStdString());
        qint64 deNovo = 160;
        DestinoDasEtiquetas destino;
        for (size_t i = 0; i < porConferir.size(); ++i) {
            const ItemEstoque& item = porConferir[i].itens.front();
            if (caso.vereditos[i] == VaiDeNovo) {
                deNovo += item.etiquetas; // passed once they go again
                continue;
            }
            if (caso.vereditos[i] == NinguemSabe)
                destino.semSaber.push_back(porConferir[i]);
            else
                conta.enviou(item.codproduto, item.etiquetas, true);
            conta.passou(item.etiquetas);
            if (caso.vereditos[i] == ContaEPerdeDepois) {
                ItemEstoque perdido = item;
                perdido.antes = true;
                conta.perdeu(perdido);
                deNovo += item.etiquetas;
            }
        }
        for (qint64 n = deNovo; n > 0; n -= std::min<qint64>(n, 10)) {
            conta.enviou(100 + n, std::min<qint64>(n, 10));
            conta.passou(std::min<qint64>(n, 10));
        }
        EXPECT_EQ(conta.feitas(), 202);
        const QString aviso = conta.mensagemFinal(false, destino, SemEtiqueta());
        EXPECT_TRUE(aviso.startsWith(L("Impressão do estoque concluída. Etiquetas enviadas: ") + L(caso.contagem)))
            << aviso.toStdString();
    }
}
