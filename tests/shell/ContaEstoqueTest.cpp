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
    conta.naoSeSabe(101, 10);
    conta.naoSeSabe(102, 10);
    EXPECT_EQ(conta.feitas(), 40);
    DestinoDasEtiquetas destino;
    destino.semSaber = {trabalho(7, {cafe}), trabalho(9, {cafe, arroz})};
    EXPECT_EQ(conta.mensagemFinal(false, destino, SemEtiqueta()).toStdString(),
              L("Impressão do estoque concluída. Etiquetas enviadas: 20 de 40.\nSem como saber se saíram, e não "
                "contadas: 20 etiquetas, dos trabalhos 7 e 9 em \"Termica\" (20 etiquetas), que o servidor de "
                "impressão não confirmou e não conhece mais. Confira na impressora: 101 - CAFE TORRADO 500G: 10 "
                "etiquetas; 102 - ARROZ TIPO 1 5KG: 10 etiquetas.")
                  .toStdString());
}

// Labels of a job the server lost go again: counted once, when they go again.
TEST(ContaEstoque, LabelsOfALostJobAreCountedOnceWhenTheyGoAgain)
{
    ContaEstoque conta(1, 20);
    conta.enviou(101, 10);
    conta.enviou(101, 10);
    conta.passou(20);
    conta.perdeu(101, 10);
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
