// The stock run's account: the labels it has to print, those that went (to a printer, to a file), those it is
// through with, the products it left without a label, and the closing message that says all of it.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

// The run's numbers as the shop reads them: "1.234"; "1 etiqueta", "1.234 etiquetas".
QString numeroComMilhares(qint64 n);
QString quantasEtiquetas(qint64 n);

// The products the run left without a label, each named once in the order met (a product comes back for each of
// its barcodes, and for each position it holds on a row of three), with every reason it had and the labels the
// user's "Não" left out.
class SemEtiqueta {
public:
    struct Produto {
        qint64 codproduto = 0;
        QString descricao;
        QStringList motivos;
        qint64 deixadas = 0; // labels the user's "Não" left out
    };

    void anotar(qint64 codproduto, const QString& descricao, const QString& motivo, qint64 deixadas = 0);
    const std::vector<Produto>& produtos() const { return m_produtos; }
    qint64 deixadas() const;

private:
    std::vector<Produto> m_produtos;
    std::unordered_map<qint64, size_t> m_indice;
};

// One stock row of a run (three across: one product) and its labels. A run that ends early keeps those it did
// not reach, so that the next run goes on from there and prints each label once.
struct ItemEstoque {
    qint64 codproduto = 0;
    QString descricao;
    QString codigobarra;  // the stock row's barcode (label by label); empty three across
    qint64 etiquetas = 0; // to print
    qint64 total = 0;     // the row's labels in the run it first belonged to: its last `etiquetas` are these
    // Sent by the run before it ended early, and counted there: a job of them the server lost or forgot leaves
    // that part of the count.
    bool antes = false;
};
// "101 - CAFE, código de barras 7891234567895": the labels of a product's barcode, which a shop looks for at the
// printer (a product with two barcodes has labels of each); the product alone three across.
QString nomeDoItem(const ItemEstoque& item);

// A job of a run that the print server had not finished when the run ended (its whole document went, and the
// server took it or never said): the next run asks the server about it, by its number and its own mark, before
// it prints (ContinuacaoEstoque).
struct TrabalhoPorConferir {
    QByteArray servidor;            // the print server it went to, as report::CupsServer::address() writes it
    QString impressora;             // the queue it went to
    int numero = 0;                 // its number at the server
    QByteArray marca;               // its report::kJobMarkAttribute: a number given again is another job
    bool aceito = false;            // the server said it took its whole document
    int paginas = 0;                // its pages, copies included
    std::vector<ItemEstoque> itens; // its labels, product by product (and barcode, label by label)
    // The server showed it printing: gone from the server afterwards, it printed (whole, as a started job does).
    bool visto = false;
    QDateTime enviado{}; // when the server took it (this station's clock); invalid when not known
    // Since the server took it, the run lost sight of the server (it went silent, or the run ended on an error)
    // and has not seen the job there since: the server may have died before it wrote the job down, and its taking
    // the document is no word that the job printed.
    bool perdidoDeVista = false;

    qint64 etiquetas() const;
    // "o trabalho 12 em "Termica" (5 etiquetas)"
    QString nome() const;
};
// "o trabalho 12 em "Termica" (5 etiquetas)", "os trabalhos 12, 13 e 14 em "Termica" (25 etiquetas)".
QString nomeDosTrabalhos(const std::vector<TrabalhoPorConferir>& trabalhos);
// Every label of `trabalhos`, a product's (and barcode's) together in the order first met.
std::vector<ItemEstoque> itensDosTrabalhos(const std::vector<TrabalhoPorConferir>& trabalhos);

// What became of the labels the run sent to the print server, as the server last said.
struct DestinoDasEtiquetas {
    bool acompanhadas = false; // the run followed jobs at a print server (not in preview mode, nor to a recorder)
    qint64 impressas = 0;
    qint64 sairao = 0;         // printing, or still to print
    qint64 retiradas = 0;      // withdrawn by the run's cancel
    qint64 canceladas = 0;     // cancelled at the server by someone else
    // Counted on the server's word that it took them whole, on a server that keeps no finished job and forgot
    // them before they were seen printing (it forgets one cancelled there alike).
    qint64 semRegistro = 0;
    qint64 semConfirmacao = 0; // went whole, and the run ended before the server said whether the job holds them
    // Jobs the server no longer knows and never showed printing, where nothing tells whether they printed: not
    // counted sent, named.
    std::vector<TrabalhoPorConferir> semSaber;
    QString falhaFila;         // why not all could be withdrawn
};

// What a run that ended early had counted, for the run that goes on from there to count the whole run once: a
// label printed before the interruption is not counted again, and the whole run's total stays the total.
struct ContaAnterior {
    qint64 produtos = 0;  // the whole run's
    qint64 etiquetas = 0; // the whole run's
    // Labels counted sent of each product, those of the jobs left to ask about not among them: those are counted
    // by the run that asks about them, as sent before the interruption, once the server says they count.
    QHash<qint64, qint64> enviados;
    // The jobs named as nobody can account for: the closing message of the whole run names them too.
    std::vector<TrabalhoPorConferir> semSaber;
};

// What a run that ended early left to print, in its order, and with which model; kept for the station's next
// "Estoque" to go on from there.
struct ContinuacaoEstoque {
    QString modelo;
    QDateTime parou;
    std::vector<ItemEstoque> itens;
    // The jobs the server had not finished when the run ended: their labels are not among `itens`; the next run
    // counts those the server holds or printed, prints first again those it shows printed nothing or lost, and
    // names those nobody can tell about.
    std::vector<TrabalhoPorConferir> porConferir;
    ContaAnterior conta;

    qint64 etiquetas() const;
    qint64 produtos() const;
    // "55 etiquetas (4 produtos), a começar pela etiqueta 6 de 10 do produto 2 - CAFÉ, código de barras
    // 7891234567895": a product with two barcodes has a row of labels for each. Empty when nothing is left but
    // the job to ask about.
    QString oQueFalta() const;
    // "o trabalho 12 em "Termica" (5 etiquetas), que o servidor de impressão não confirmou" ("os trabalhos 12 e 13
    // em ..." for more); empty without one.
    QString trabalhoPorConferir() const;
    // What going on does with those jobs, after trabalhoPorConferir(): "é conferido: ...".
    QString comoConfere() const;
    // The question of the next run: when it stopped, what is left, and what each answer does.
    QString pergunta() const;
};

class ContaEstoque {
public:
    // A run of `etiquetas` labels of `produtos` products.
    ContaEstoque(qint64 produtos, qint64 etiquetas) : m_produtos(produtos), m_etiquetas(etiquetas) {}
    // Going on with the run that ended early with `anterior`, `restantes` of its labels left (those of the jobs
    // to ask about included): the count and the bar are the whole run's.
    ContaEstoque(const ContaAnterior& anterior, qint64 restantes);

    // A job with `etiquetas` labels of the product went to a printer (`antes`: it went before the run ended
    // early, and the run that goes on learnt that it counts).
    void enviou(qint64 codproduto, qint64 etiquetas, bool antes = false);
    // A job counted sent was lost by the server: its labels `item` go again.
    void perdeu(const ItemEstoque& item);
    // A job counted sent that nobody can account for (its server forgot it before it showed it printing): its
    // labels leave the count, named at the end; the run is through with them.
    void naoSeSabe(const ItemEstoque& item);
    // What this run leaves to the one that goes on from it, `porConferir` its jobs to ask about then and
    // `semSaber` those it named.
    ContaAnterior paraContinuar(const std::vector<TrabalhoPorConferir>& porConferir,
                                const std::vector<TrabalhoPorConferir>& semSaber) const;
    // `etiquetas` labels were written to a file (printed from a preview to a file).
    void gravouEmArquivo(qint64 etiquetas) { m_emArquivo += etiquetas; }
    // The run is through with `etiquetas` labels (a stock row, a row of three with its copies), sent or not.
    void passou(qint64 etiquetas);
    // The labels the run is through with, and those sent of the next ones meanwhile: what its bar shows.
    qint64 feitas() const { return m_passadas + m_enviadasAgora; }
    // The run ended in an error: what it says, after the count.
    void falhou(const QString& erro) { m_erro = erro; }

    qint64 produtos() const { return m_produtos; }
    qint64 etiquetasEnviadas() const { return m_enviadas; }
    const QString& erro() const { return m_erro; }

    // The count while the run goes: products and labels sent, of the run's.
    QString andamento() const;
    // The closing message: how many labels went, of the whole run's total (those before an interruption and
    // those sent since apart, when the run went on from one), and how many to files; what became of them
    // when the run was `cancelada`; why it stopped when a job failed, and how to go on with what it left
    // (`continuacao`, when it left any); the products left without a label.
    QString mensagemFinal(bool cancelada, const DestinoDasEtiquetas& destino, const SemEtiqueta& semEtiqueta,
                          const ContinuacaoEstoque* continuacao = nullptr) const;
    // What became of the labels sent, once a cancelled run withdrew what it could: printed, printing or still to
    // print, withdrawn, cancelled at the server by someone else; empty when the run followed no job at a print
    // server.
    static QString destinoDasEtiquetas(const DestinoDasEtiquetas& destino);

private:
    qint64 m_produtos;
    qint64 m_etiquetas;
    QHash<qint64, qint64> m_enviados; // labels sent of each product
    qint64 m_enviadas = 0;
    bool m_continua = false;  // the run goes on from one that ended early
    qint64 m_antes = 0;       // of m_enviadas, those sent before it ended
    std::vector<TrabalhoPorConferir> m_semSaberAntes;
    qint64 m_emArquivo = 0;
    qint64 m_passadas = 0;      // labels of the rows the run is through with
    qint64 m_enviadasAgora = 0; // labels sent of the row under way
    QString m_erro;
};
