/*
 * Keeps the stock print run's tallies and turns them into the messages the user reads.
 * ContaEstoque counts the labels sent per product, those sent before an interruption, and the
 * labels of finished rows plus the row under way. enviou adds to these counts; perdeu and
 * naoSeSabe take a lost or unaccountable job back out. paraContinuar hands the counts to the next
 * run, which rebuilds them in the second constructor. SemEtiqueta gathers the products left
 * without a label, one entry per code in the order met. The free functions and ContinuacaoEstoque
 * build the texts: grouped numbers, job names joined by queue, the resume question and the closing
 * message.
 */
#include "shell/runs/ContaEstoque.h"

#include "platform/rtl/Numbers.h"

#include <algorithm>
#include <utility>

namespace {

// The longest list of products without labels that the closing message names one by one.
constexpr size_t MaximoNomeados = 30;

// The labels of jobs counted on the server's word that it took them whole, on a server that keeps no finished
// job: it forgot them before they were seen started, as it forgets one cancelled there.
QString semRegistro(qint64 etiquetas)
{
    return QStringLiteral("Sem registro no servidor: %1 (o servidor não as conhece mais: impressas ou canceladas lá).")
        .arg(numeroComMilhares(etiquetas));
}

// After an error: the labels sent that the server had not yet said were printed (they stay in its queue, and
// print unless someone cancels them there), and those of a job it never confirmed; empty when none.
QString etiquetasNoServidor(const DestinoDasEtiquetas& d)
{
    QStringList linhas;
    // Each non-zero count gets a line of its own; all zeros give an empty string, which
    // mensagemFinal takes as nothing to add.
    if (d.sairao > 0)
        linhas << QStringLiteral("Ainda na fila do servidor, sem confirmação de impressão: %1.")
                      .arg(quantasEtiquetas(d.sairao));
    if (d.semConfirmacao > 0)
        linhas << QStringLiteral("Enviadas ao servidor, que não confirmou se o trabalho as recebeu (confira a fila da "
                                 "impressora antes de imprimir de novo): %1.")
                      .arg(quantasEtiquetas(d.semConfirmacao));
    if (d.canceladas > 0)
        linhas << QStringLiteral("Canceladas no servidor: %1.").arg(numeroComMilhares(d.canceladas));
    if (d.semRegistro > 0)
        linhas << semRegistro(d.semRegistro);
    return linhas.join(u'\n');
}

// The jobs nobody can tell about: their labels are not counted sent, and the shop checks them at the printer.
QString semSaber(const std::vector<TrabalhoPorConferir>& trabalhos)
{
    if (trabalhos.empty())
        return {};
    // The total sums every job, while the product list merges a product and barcode across jobs:
    // two jobs with 5 labels each of product 101 read as one "101 - ...: 10 etiquetas".
    qint64 etiquetas = 0;
    QStringList produtos;
    for (const TrabalhoPorConferir& t : trabalhos)
        etiquetas += t.etiquetas();
    for (const ItemEstoque& i : itensDosTrabalhos(trabalhos))
        produtos << QStringLiteral("%1: %2").arg(nomeDoItem(i), quantasEtiquetas(i.etiquetas));
    // The literal "d" before %2 joins nomeDosTrabalhos' article, giving "do trabalho 12" or "dos
    // trabalhos 12 e 13".
    return QStringLiteral("Sem como saber se saíram, e não contadas: %1, d%2, que o servidor de impressão não confirmou "
                          "e não conhece mais. Confira na impressora: %3.")
        .arg(quantasEtiquetas(etiquetas), nomeDosTrabalhos(trabalhos), produtos.join(QStringLiteral("; ")));
}

} // namespace

QString numeroComMilhares(qint64 n)
{
    // Goes through double, which holds whole counts exactly up to 2^53.
    return rtl::formatFloat(QStringLiteral("#,##0"), double(n));
}

QString quantasEtiquetas(qint64 n)
{
    // Only exactly 1 is singular; 0 reads "0 etiquetas".
    return numeroComMilhares(n) + (n == 1 ? QStringLiteral(" etiqueta") : QStringLiteral(" etiquetas"));
}

void SemEtiqueta::anotar(qint64 codproduto, const QString& descricao, const QString& motivo, qint64 deixadas)
{
    // try_emplace stores a new code's index as the slot push_back fills next. A known code returns
    // its existing slot, and the first description stays. anotar(101, d, "x", 2) followed by
    // anotar(101, d, "x", 3) leaves one reason and 5 labels.
    auto [onde, novo] = m_indice.try_emplace(codproduto, m_produtos.size());
    if (novo)
        m_produtos.push_back({codproduto, descricao, {}, 0});
    Produto& p = m_produtos[onde->second];
    if (!p.motivos.contains(motivo))
        p.motivos << motivo;
    p.deixadas += deixadas;
}

qint64 SemEtiqueta::deixadas() const
{
    qint64 n = 0;
    for (const Produto& p : m_produtos)
        n += p.deixadas;
    return n;
}

QString nomeDoItem(const ItemEstoque& item)
{
    // Trimming drops the stored description's padding. Only label-by-label rows carry a barcode;
    // three-across rows show the product alone.
    QString nome = QStringLiteral("%1 - %2").arg(item.codproduto).arg(item.descricao.trimmed());
    if (!item.codigobarra.isEmpty())
        nome += QStringLiteral(", código de barras %1").arg(item.codigobarra);
    return nome;
}

qint64 TrabalhoPorConferir::etiquetas() const
{
    qint64 n = 0;
    for (const ItemEstoque& i : itens)
        n += i.etiquetas;
    return n;
}

QString TrabalhoPorConferir::nome() const
{
    // The queue name and the count go into a single arg call, so a '%' in the queue name is not
    // read as a placeholder.
    return QStringLiteral("o trabalho %1 em \"%2\" (%3)").arg(numero).arg(impressora, quantasEtiquetas(etiquetas()));
}

QString nomeDosTrabalhos(const std::vector<TrabalhoPorConferir>& trabalhos)
{
    // One job uses its own singular phrasing.
    if (trabalhos.size() == 1)
        return trabalhos.front().nome();
    // "os trabalhos 12, 13 e 14 em "Termica" (25 etiquetas)", a queue's jobs together.
    std::vector<std::pair<QString, std::pair<QStringList, qint64>>> porFila;
    // Queues keep the order they were first met in and are found by linear search; each gathers
    // its job numbers and summed labels.
    for (const TrabalhoPorConferir& t : trabalhos) {
        auto onde =
            std::find_if(porFila.begin(), porFila.end(), [&t](const auto& f) { return f.first == t.impressora; });
        if (onde == porFila.end())
            onde = porFila.insert(porFila.end(), {t.impressora, {{}, 0}});
        onde->second.first << QString::number(t.numero);
        onde->second.second += t.etiquetas();
    }
    // Joins a list as "a, b e c": [12, 13, 14] takes 14 off, joins "12, 13" and appends " e 14". A
    // single item stands alone.
    const auto lista = [](QStringList itens) {
        const QString ultimo = itens.takeLast();
        return itens.isEmpty() ? ultimo : itens.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
    };
    QStringList filas;
    for (const auto& [fila, numeros] : porFila)
        filas << QStringLiteral("%1 em \"%2\" (%3)").arg(lista(numeros.first), fila, quantasEtiquetas(numeros.second));
    // Two queues read "os trabalhos 12 e 13 em "A" (10 etiquetas) e 14 em "B" (5 etiquetas)".
    return QStringLiteral("os trabalhos ") + lista(filas);
}

std::vector<ItemEstoque> itensDosTrabalhos(const std::vector<TrabalhoPorConferir>& trabalhos)
{
    std::vector<ItemEstoque> itens;
    for (const TrabalhoPorConferir& t : trabalhos)
        for (const ItemEstoque& item : t.itens) {
            // Rows match on product and barcode together, so a product's barcodes stay apart. The
            // first item met keeps its other fields (descricao, total, antes); only etiquetas add
            // up.
            const auto mesmo = [&item](const ItemEstoque& i) {
                return i.codproduto == item.codproduto && i.codigobarra == item.codigobarra;
            };
            if (const auto ja = std::find_if(itens.begin(), itens.end(), mesmo); ja != itens.end())
                ja->etiquetas += item.etiquetas;
            else
                itens.push_back(item);
        }
    return itens;
}

qint64 ContinuacaoEstoque::etiquetas() const
{
    qint64 n = 0;
    for (const ItemEstoque& i : itens)
        n += i.etiquetas;
    return n;
}

qint64 ContinuacaoEstoque::produtos() const
{
    // Counted through a set because a product appears once per barcode: rows 101/A, 101/B and 102
    // give 2.
    QSet<qint64> codigos;
    for (const ItemEstoque& i : itens)
        codigos.insert(i.codproduto);
    return codigos.size();
}

QString ContinuacaoEstoque::oQueFalta() const
{
    // Empty when only jobs to check are left.
    if (itens.empty())
        return {};
    // Only the first row is named, as the place to start. Its remaining labels are the last
    // `etiquetas` of its `total`, so the first missing label is total - etiquetas + 1: total 10
    // with 5 left reads "etiqueta 6 de 10".
    const ItemEstoque& primeiro = itens.front();
    const qint64 n = produtos();
    // Each barcode of a product has labels of its own: the product alone would read as the barcode just printed.
    return QStringLiteral("%1 (%2), a começar pela etiqueta %3 de %4 do produto %5")
        .arg(quantasEtiquetas(etiquetas()),
             numeroComMilhares(n) + (n == 1 ? QStringLiteral(" produto") : QStringLiteral(" produtos")),
             numeroComMilhares(primeiro.total - primeiro.etiquetas + 1), numeroComMilhares(primeiro.total),
             nomeDoItem(primeiro));
}

QString ContinuacaoEstoque::trabalhoPorConferir() const
{
    if (porConferir.empty())
        return {};
    return nomeDosTrabalhos(porConferir) + QStringLiteral(", que o servidor de impressão não confirmou");
}

QString ContinuacaoEstoque::comoConfere() const
{
    // Singular or plural follows the job count, matching nomeDosTrabalhos' "o trabalho"/"os
    // trabalhos".
    if (porConferir.size() == 1)
        return QStringLiteral("é conferido: se o servidor o tem ou o imprimiu, conta; se não, é retirado e vai de novo; "
                              "se ninguém souber dizer, é informado e não conta.");
    return QStringLiteral("são conferidos: os que o servidor tem ou imprimiu contam; os outros são retirados e vão de "
                          "novo; os que ninguém souber dizer são informados e não contam.");
}

QString ContinuacaoEstoque::pergunta() const
{
    // A stop on this station's current date shows only the time; an older stop adds the date.
    const QString quando = parou.date() == QDate::currentDate()
                               ? QStringLiteral("das %1").arg(parou.toString(QStringLiteral("HH:mm")))
                               : QStringLiteral("de %1").arg(parou.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")));
    QString texto = QStringLiteral("A impressão do estoque %1 parou antes do fim.").arg(quando);
    if (!itens.empty())
        texto += QStringLiteral(" Faltam %1.").arg(oQueFalta());
    if (!porConferir.empty())
        texto += QStringLiteral(" Antes, %1, %2").arg(trabalhoPorConferir(), comoConfere());
    return texto + QStringLiteral("\n\nContinuar de onde parou?\n\"Sim\" imprime só as que faltam; \"Não\" começa uma "
                                  "impressão nova do estoque; \"Cancelar\" não imprime nada.");
}

ContaEstoque::ContaEstoque(const ContaAnterior& anterior, qint64 restantes)
    : m_produtos(anterior.produtos), m_etiquetas(anterior.etiquetas), m_enviados(anterior.enviados),
      m_continua(true), m_semSaberAntes(anterior.semSaber)
{
    // The labels already counted sent are summed from the per-product map, and all of them count
    // as sent before the interruption. The bar starts at total minus what is left, floored at 0:
    // 1000 labels with 300 restantes start it at 700.
    for (const qint64 n : std::as_const(m_enviados))
        m_enviadas += n;
    m_antes = m_enviadas;
    m_passadas = std::max<qint64>(m_etiquetas - restantes, 0);
}

void ContaEstoque::enviou(qint64 codproduto, qint64 etiquetas, bool antes)
{
    // The per-product map, the run total, the current row's share (for feitas) and, for a job of
    // the earlier run, m_antes grow by the same amount.
    m_enviados[codproduto] += etiquetas;
    m_enviadas += etiquetas;
    m_enviadasAgora += etiquetas;
    if (antes)
        m_antes += etiquetas;
}

void ContaEstoque::perdeu(const ItemEstoque& item)
{
    naoSeSabe(item);
    // Beyond leaving the sent counts, the labels leave the passed total, because they go again and
    // pass a second time when reprinted.
    m_passadas -= item.etiquetas;
}

void ContaEstoque::naoSeSabe(const ItemEstoque& item)
{
    // A product whose sent count falls to 0 or below leaves the map, so andamento's products-sent
    // figure (the map's size) drops with it. `antes` decides whether the labels also leave the
    // before-interruption share.
    if ((m_enviados[item.codproduto] -= item.etiquetas) <= 0)
        m_enviados.remove(item.codproduto);
    m_enviadas -= item.etiquetas;
    if (item.antes)
        m_antes -= item.etiquetas;
}

ContaAnterior ContaEstoque::paraContinuar(const std::vector<TrabalhoPorConferir>& porConferir,
                                          const std::vector<TrabalhoPorConferir>& semSaber) const
{
    // Copies the whole-run totals and the jobs named by earlier runs; the loop below then takes
    // the accepted jobs of porConferir back out of the copy only.
    ContaAnterior anterior{m_produtos, m_etiquetas, m_enviados, m_semSaberAntes};
    // A job left to ask about counts once the next run learns that it does (ContaEstoque::enviou, `antes`); one
    // whose sending the server never confirmed was not counted here.
    for (const TrabalhoPorConferir& t : porConferir)
        if (t.aceito)
            for (const ItemEstoque& item : t.itens)
                if ((anterior.enviados[item.codproduto] -= item.etiquetas) <= 0)
                    anterior.enviados.remove(item.codproduto);
    // This run's unaccountable jobs join those of earlier runs, so a chain of interrupted runs
    // names them all at the end.
    anterior.semSaber.insert(anterior.semSaber.end(), semSaber.begin(), semSaber.end());
    return anterior;
}

void ContaEstoque::passou(qint64 etiquetas)
{
    // A finished row moves into the passed total, and the row-under-way share restarts so feitas
    // counts each label once. With 12 of a 30-label row sent, feitas is passadas + 12; after
    // passou(30) it is passadas + 30 + 0.
    m_passadas += etiquetas;
    m_enviadasAgora = 0;
}

QString ContaEstoque::andamento() const
{
    // "Produtos enviados" counts map keys, that is, products whose sent count is positive.
    return QStringLiteral("Produtos enviados: %1 de %2\nEtiquetas enviadas: %3 de %4")
        .arg(numeroComMilhares(m_enviados.size()), numeroComMilhares(m_produtos), numeroComMilhares(m_enviadas),
             numeroComMilhares(m_etiquetas));
}

QString ContaEstoque::destinoDasEtiquetas(const DestinoDasEtiquetas& d)
{
    // Without followed jobs (preview, recorder) this is empty and the caller adds nothing.
    if (!d.acompanhadas)
        return {};
    QString texto =
        QStringLiteral("Já impressas: %1. Ainda sairão na impressora: %2. Retiradas da fila: %3.")
            .arg(numeroComMilhares(d.impressas), numeroComMilhares(d.sairao), numeroComMilhares(d.retiradas));
    if (d.canceladas > 0)
        texto += QStringLiteral(" Canceladas no servidor: %1.").arg(numeroComMilhares(d.canceladas));
    if (d.semRegistro > 0)
        texto += u' ' + semRegistro(d.semRegistro);
    if (!d.falhaFila.isEmpty())
        texto += QStringLiteral("\nNem todas puderam ser retiradas da fila: %1.").arg(d.falhaFila);
    return texto;
}

QString ContaEstoque::mensagemFinal(bool cancelada, const DestinoDasEtiquetas& destino,
                                    const SemEtiqueta& semEtiqueta, const ContinuacaoEstoque* continuacao) const
{
    // An error wins over a cancel: a run that failed and was also cancelled reads "interrompida
    // por um erro".
    const QString como = !m_erro.isEmpty() ? QStringLiteral("interrompida por um erro")
                         : cancelada       ? QStringLiteral("cancelada")
                                           : QStringLiteral("concluída");
    QString mensagem = QStringLiteral("Impressão do estoque %1. Etiquetas enviadas: %2 de %3")
                           .arg(como, numeroComMilhares(m_enviadas), numeroComMilhares(m_etiquetas));
    // Going on from an interruption: each label counted once, those sent before it apart.
    if (m_continua && m_antes > 0)
        mensagem += QStringLiteral(" (%1 antes da interrupção, %2 agora)")
                        .arg(numeroComMilhares(m_antes), numeroComMilhares(m_enviadas - m_antes));
    mensagem += u'.';
    if (m_emArquivo > 0)
        mensagem += QStringLiteral(" Gravadas em arquivo: %1.").arg(numeroComMilhares(m_emArquivo));
    // Jobs named by earlier runs come first, then this run's, in one list.
    std::vector<TrabalhoPorConferir> naoSabidos = m_semSaberAntes;
    naoSabidos.insert(naoSabidos.end(), destino.semSaber.begin(), destino.semSaber.end());
    if (const QString naoSabidas = semSaber(naoSabidos); !naoSabidas.isEmpty())
        mensagem += u'\n' + naoSabidas;
    // A cancelled run gets the full fate of its labels. Otherwise, and only after an error, it
    // gets the shorter list of what is still at the server. A cancel with no followed jobs also
    // falls through to that branch.
    if (const QString onde = destinoDasEtiquetas(destino); cancelada && !onde.isEmpty())
        mensagem += u'\n' + onde;
    else if (const QString naFila = etiquetasNoServidor(destino); !m_erro.isEmpty() && !naFila.isEmpty())
        mensagem += u'\n' + naFila;
    if (const qint64 deixadas = semEtiqueta.deixadas(); deixadas > 0)
        mensagem += QStringLiteral("\nDeixadas de fora pela resposta \"Não\": %1.").arg(numeroComMilhares(deixadas));
    if (!m_erro.isEmpty())
        mensagem += QStringLiteral("\n\n") + m_erro;
    // How to go on: the run's next "Estoque" offers to print what it did not reach, and only that.
    if (!m_erro.isEmpty() && continuacao && (!continuacao->itens.empty() || !continuacao->porConferir.empty())) {
        mensagem +=
            QStringLiteral("\nPara continuar sem repetir etiquetas, clique em \"Estoque\" de novo nesta estação, "
                           "sem fechar o programa, e responda \"Sim\" a \"Continuar de onde parou?\":");
        // The remaining rows come first, then the jobs to check, with "Antes," only when both
        // exist. With no job to check, the labels sent without confirmation are said to be left
        // out.
        if (!continuacao->itens.empty())
            mensagem += QStringLiteral(" sairão só as que faltam, %1.").arg(continuacao->oQueFalta());
        // The job the server did not confirm is asked about there, as the wait said it would be.
        if (!continuacao->porConferir.empty())
            mensagem += (continuacao->itens.empty() ? QStringLiteral(" ") : QStringLiteral(" Antes, ")) +
                        continuacao->trabalhoPorConferir() + QStringLiteral(", ") + continuacao->comoConfere();
        else if (destino.semConfirmacao > 0)
            mensagem += QStringLiteral(" As enviadas sem confirmação não estão entre elas.");
    }
    if (const std::vector<SemEtiqueta::Produto>& lista = semEtiqueta.produtos(); !lista.empty()) {
        QStringList linhas;
        // At most MaximoNomeados products are listed, in the order noted: 45 products list 30 and
        // end with "... e mais 15 produto(s).".
        for (size_t i = 0; i < lista.size() && i < MaximoNomeados; ++i)
            linhas << QStringLiteral("%1 - %2: %3")
                          .arg(lista[i].codproduto)
                          .arg(lista[i].descricao, lista[i].motivos.join(QStringLiteral("; ")));
        if (lista.size() > MaximoNomeados)
            linhas << QStringLiteral("... e mais %1 produto(s).").arg(lista.size() - MaximoNomeados);
        mensagem += QStringLiteral("\n\nEstes produtos ficaram sem etiqueta:\n") + linhas.join(u'\n');
    }
    return mensagem;
}
