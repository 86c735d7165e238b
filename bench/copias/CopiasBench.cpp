// Copies of the shop's default label (the 10 x 3 cm shelf label) from the print step to the printer's queue:
// 100 copies to the recording sink and to the CUPS PDF queue, the same label sent copy by copy for comparison,
// one label from the main window's "Imprimir" to the job in the queue, where that label's time goes, and the
// size of the job for up to 9,999 copies, and the PDF edits that make it (qpdf against the former regular
// expressions over Qt's bytes). Needs the test servers (TEST_PG_*, TEST_CUPS_*:
// scripts/servers start); the shop is loaded once by demo/carregar into database "bench_copias" and kept.
#include "bench/LojaBench.h"
#include "dispatch/BlocosGondola.h"
#include "platform/db/Table.h"
#include "platform/report/Layout.h"
#include "platform/report/PdfEdit.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/Forms.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

ContextoAplicacao* contexto = nullptr;
TFImprimeEtiqueta* janela = nullptr;
qint64 produto = 0;

QString filaCups()
{
    return qEnvironmentVariable("TEST_CUPS_PDF_QUEUE");
}

bool prepararLoja()
{
    const QString banco = QStringLiteral("bench_copias");
    db::Connection& c = contexto->ZConnection1;
    if (!lojabench::carregarLoja(c, banco, 400))
        return false;
    // The default model in direct mode with single printing: no dialog; the print step takes the count left.
    // Set on the settings row the program reads, which the demo shop may not have yet (opening it makes one):
    // an update of the table alone would leave the copies dialog on, waiting for an answer nobody gives.
    db::Table& configuracao = contexto->tabimprimeetiqueta;
    AbrirConfiguracaoEtiqueta(configuracao);
    if (configuracao.state() == db::DatasetState::Browse)
        configuracao.edit();
    configuracao.fieldByName(QStringLiteral("modelo")).setValue(ModeloPadrao);
    configuracao.fieldByName(QStringLiteral("tipoimpressao")).setValue(ImpressaoDireta);
    for (const char* coluna : {"impressaounica", "etiquetacomfundopreto", "naoimprimirprodutoetiquetapromocao"})
        configuracao.fieldByName(QLatin1String(coluna)).setValue(QLatin1String(coluna) == QLatin1String("impressaounica"));
    configuracao.post();
    contexto->definirConectado(true);
    // A priced product with an EAN-13 and no promotion: no question before the label.
    produto = c.selectValue(QStringLiteral("select p.codproduto from produto p join codigobarra c on c.codproduto = "
                                           "p.codproduto where length(c.codigobarra) = 13 and p.preco > 0 and not "
                                           "coalesce(p.promocao, false) order by p.codproduto limit 1"))
                  .toLongLong();
    return produto > 0;
}

void contextoDe(const QString& impressora, int copias)
{
    TContextoImpressao& c = ContextoImpressao;
    c.ModeloImpressao = ModeloPadrao;
    c.TipoImpressaoAtual = ImpressaoDireta;
    c.ImpressoraImpressao = impressora;
    c.QuantidadeImpressao = copias;
}

bool semFila(benchmark::State& state, bool cups)
{
    if (cups && filaCups().isEmpty()) {
        state.SkipWithError("sem fila CUPS (TEST_CUPS_*)");
        return true;
    }
    return false;
}

// Copies of the shelf label: through its block and print step (one job with the count), or prepared and sent
// copy by copy, one job each, as before they were grouped (the queue gets 10 of those, since it turns every job
// into a file).
void Copias(benchmark::State& state, bool cups, bool umTrabalhoPorCopia)
{
    if (semFila(state, cups))
        return;
    report::RecordingSink gravador;
    std::optional<report::ScopedJobRecorder> gravando;
    if (!cups)
        gravando.emplace(&gravador);
    const QString impressora = cups ? filaCups() : QStringLiteral("Argox");
    const int copias = int(state.range(0));
    janela->LocalizarProduto(produto, QVariant());
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREAN13Gondola"));
    for (auto _ : state) {
        gravador.clear();
        if (!umTrabalhoPorCopia) {
            contextoDe(impressora, copias);
            BlocoGondola10x3(*janela);
            continue;
        }
        for (int i = 0; i < copias; ++i) {
            // A job's options last for that job only.
            R.printOptions().showDialog = false;
            R.printOptions().printerName = impressora;
            R.setVariable(QStringLiteral("TipoPreco"), 0);
            R.prepare();
            R.print();
        }
    }
    if (!cups) {
        state.counters["trabalhos"] = double(gravador.jobs().size());
        state.counters["etiquetas"] = double(gravador.copiesPrinted());
    }
}
BENCHMARK_CAPTURE(Copias, umTrabalhoGravador, false, false)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Copias, umTrabalhoFilaCups, true, false)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Copias, umPorCopiaGravador, false, true)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Copias, umPorCopiaFilaCups, true, true)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

// One label from the main window's "Imprimir" (preamble, block chain, print step) to the job in the queue.
void UmaEtiquetaDoImprimirAFila(benchmark::State& state)
{
    if (semFila(state, true))
        return;
    janela->LocalizarProduto(produto, QVariant());
    for (auto _ : state) {
        contextoDe(filaCups(), 0);
        janela->Imprimir(13);
    }
}
BENCHMARK(UmaEtiquetaDoImprimirAFila)->Unit(benchmark::kMillisecond)->Iterations(20);

// Where one label's time goes on its way to the queue: the printer check, the PDF, and the whole print road
// (the checks, the PDF at the queue's dots, the job handed to CUPS).
void PartesDoTrabalho(benchmark::State& state)
{
    if (semFila(state, true))
        return;
    janela->LocalizarProduto(produto, QVariant());
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREAN13Gondola"));
    const report::PreparedReport& pronto = R.prepare();
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            report::PrinterOutput::requirePrinter(filaCups());
            break;
        case 1:
            benchmark::DoNotOptimize(report::PrinterOutput::pdfBytes(pronto).size());
            break;
        case 2:
            report::PrintRoad::toPrinter(pronto, filaCups(), 1);
            break;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "impressora" : state.range(0) == 1 ? "pdf" : "estrada");
}
BENCHMARK(PartesDoTrabalho)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(20);

// The job a label printer gets for N copies of the shelf label: the copies are pages sharing one content, so
// the most copies a shop types (9,999) stays a small file, quick to draw and to send.
void PdfDasCopias(benchmark::State& state)
{
    janela->LocalizarProduto(produto, QVariant());
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREAN13Gondola"));
    const report::PreparedReport& pronto = R.prepare();
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = report::PrinterOutput::printerPdf(pronto, 203, int(state.range(0))).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(PdfDasCopias)->Arg(1)->Arg(100)->Arg(9999)->Unit(benchmark::kMillisecond);

// The PDF edits alone, on the shelf label's PDF as pdfBytes makes it at 203 dpi: its page set to the print
// server's whole points, then N copies as pages. Through qpdf (what the print code uses) and, for comparison,
// through the regular expressions over Qt's bytes that did it before (kept below as they were).
namespace regexAntigo {
QByteArray points(double pt)
{
    return QByteArray::number(pt, 'f', 2);
}

// Qt writes every MediaBox in whole points of its own choosing. Puts the given sizes (in points) in, page by
// page, and moves the cross reference offsets by what each replacement added, so the file stays valid.
QByteArray withMediaBoxes(const QByteArray& pdf, const std::vector<QSizeF>& pagesPt)
{
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 \\d+(?:\\.\\d+)? \\d+(?:\\.\\d+)?\\]"));
    struct Edit {
        qsizetype at, oldLength;
        QByteArray text;
    };
    std::vector<Edit> edits;
    const QString latin = QString::fromLatin1(pdf);
    auto it = box.globalMatch(latin);
    for (size_t page = 0; it.hasNext() && page < pagesPt.size(); ++page) {
        const auto m = it.next();
        const QSizeF& pt = pagesPt[page];
        edits.push_back({m.capturedStart(), m.capturedLength(),
                         "/MediaBox [0 0 " + points(pt.width()) + ' ' + points(pt.height()) + ']'});
    }
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (edits.empty() || xref < 0 || startxref < xref)
        return pdf;
    auto shifted = [&](qsizetype offset) {
        qsizetype delta = 0;
        for (const Edit& e : edits)
            if (e.at < offset)
                delta += e.text.size() - e.oldLength;
        return offset + delta;
    };

    QByteArray out;
    out.reserve(pdf.size() + qsizetype(edits.size()) * 8);
    qsizetype pos = 0;
    for (const Edit& e : edits) {
        out += pdf.mid(pos, e.at - pos);
        out += e.text;
        pos = e.at + e.oldLength;
    }
    // The cross-reference table: "xref", "0 N", then N entries "oooooooooo ggggg n" of 20 bytes.
    out += pdf.mid(pos, xref + 1 - pos);
    qsizetype p = xref + 1;
    const qsizetype tableEnd = pdf.indexOf("trailer", p);
    while (p < tableEnd) {
        const qsizetype eol = pdf.indexOf('\n', p);
        QByteArray line = pdf.mid(p, eol - p + 1);
        if (line.size() >= 18 && line.at(17) == 'n') {
            const qsizetype offset = line.left(10).toLongLong();
            line.replace(0, 10, QByteArray::number(shifted(offset)).rightJustified(10, '0'));
        }
        out += line;
        p = eol + 1;
    }
    const qsizetype numberAt = startxref + qsizetype(sizeof("startxref\n") - 1);
    const qsizetype numberEnd = pdf.indexOf('\n', numberAt);
    out += pdf.mid(tableEnd, numberAt - tableEnd);
    out += QByteArray::number(shifted(pdf.mid(numberAt, numberEnd - numberAt).trimmed().toLongLong()));
    out += pdf.mid(numberEnd);
    return out;
}

// The object `number` of a PDF as Qt writes it: its dictionary, "<< ... >>"; empty when there is none.
QByteArray pdfObject(const QByteArray& pdf, qsizetype number)
{
    const QByteArray head = '\n' + QByteArray::number(number) + " 0 obj\n";
    const qsizetype at = pdf.lastIndexOf(head);
    if (at < 0)
        return {};
    const qsizetype begin = at + head.size();
    const qsizetype end = pdf.indexOf("\nendobj", begin);
    return end < 0 ? QByteArray() : pdf.mid(begin, end - begin);
}

// The document `copies` times over: its pages, then the same pages again, each copy a page of its own that
// shares the first one's content and resources, so that thousands of copies add a small page object each.
// Every driver prints every page, while some take the job's copies attribute and print one. The copies are an
// update appended to Qt's file, which stays as it was. Empty when the file is not laid out as Qt writes it.
QByteArray withCopies(const QByteArray& pdf, int copies)
{
    if (copies <= 1)
        return pdf;
    static const QRegularExpression sizeField(QStringLiteral("/Size (\\d+)"));
    static const QRegularExpression pagesField(QStringLiteral("/Pages (\\d+) 0 R"));
    static const QRegularExpression rootField(QStringLiteral("/Root (\\d+) 0 R"));
    static const QRegularExpression kidsField(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression countField(QStringLiteral("/Count \\d+"));
    static const QRegularExpression reference(QStringLiteral("(\\d+) 0 R"));
    static const QRegularExpression annotations(QStringLiteral("/Annots (?:\\d+ 0 R|\\[[^\\]]*\\])\\s*"));

    const qsizetype trailerAt = pdf.lastIndexOf("\ntrailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("\nstartxref\n");
    if (trailerAt < 0 || startxrefAt < trailerAt)
        return {};
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt + 9, startxrefAt - trailerAt - 9)).trimmed();
    const qsizetype previousXref =
        pdf.mid(startxrefAt + 11, pdf.indexOf('\n', startxrefAt + 11) - startxrefAt - 11).trimmed().toLongLong();
    const auto size = sizeField.match(trailer);
    const auto root = rootField.match(trailer);
    if (!trailer.startsWith(QLatin1String("<<")) || !size.hasMatch() || !root.hasMatch() || previousXref <= 0)
        return {};
    const auto pagesRef = pagesField.match(QString::fromLatin1(pdfObject(pdf, root.captured(1).toLongLong())));
    if (!pagesRef.hasMatch())
        return {};
    const qsizetype pagesNumber = pagesRef.captured(1).toLongLong();
    QString pages = QString::fromLatin1(pdfObject(pdf, pagesNumber));
    const auto kids = kidsField.match(pages);
    if (!kids.hasMatch())
        return {};
    std::vector<QByteArray> pageCopies; // each page's dictionary, as the copies have it
    for (auto it = reference.globalMatch(kids.captured(1)); it.hasNext();) {
        QString page = QString::fromLatin1(pdfObject(pdf, it.next().captured(1).toLongLong()));
        if (!page.contains(QLatin1String("/Type /Page")))
            return {};
        pageCopies.push_back(page.remove(annotations).toLatin1()); // a link belongs to one page
    }
    if (pageCopies.empty())
        return {};

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    const qsizetype first = size.captured(1).toLongLong();
    const qsizetype added = qsizetype(pageCopies.size()) * (copies - 1);
    out.reserve(out.size() + added * (pageCopies.front().size() + 40) + 200);
    QByteArray entries, newKids = kids.captured(1).trimmed().toLatin1();
    auto entry = [](qsizetype offset) { return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n"; };
    qsizetype number = first;
    for (int copy = 1; copy < copies; ++copy)
        for (const QByteArray& page : pageCopies) {
            entries += entry(out.size());
            out += QByteArray::number(number) + " 0 obj\n" + page + "\nendobj\n";
            newKids += ' ' + QByteArray::number(number) + " 0 R";
            ++number;
        }
    pages.replace(kids.capturedStart(1), kids.capturedLength(1), QString::fromLatin1(newKids));
    pages.replace(countField, QStringLiteral("/Count %1").arg(qsizetype(pageCopies.size()) * copies));
    const qsizetype pagesAt = out.size();
    out += QByteArray::number(pagesNumber) + " 0 obj\n" + pages.toLatin1() + "\nendobj\n";

    const qsizetype xrefAt = out.size();
    out += "xref\n" + QByteArray::number(pagesNumber) + " 1\n" + entry(pagesAt);
    out += QByteArray::number(first) + ' ' + QByteArray::number(added) + '\n' + entries;
    QString newTrailer = trailer;
    newTrailer.replace(size.capturedStart(1), size.capturedLength(1), QString::number(number));
    newTrailer.insert(2, QStringLiteral("\n/Prev %1").arg(previousXref));
    out += "trailer\n" + newTrailer.toLatin1() + "\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}
} // namespace regexAntigo

void EdicaoPdf(benchmark::State& state, bool qpdf)
{
    janela->LocalizarProduto(produto, QVariant());
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREAN13Gondola"));
    const report::PreparedReport& pronto = R.prepare();
    const QByteArray desenhado = report::PrinterOutput::pdfBytes(pronto, 203);
    const QSizeF mm = pronto.pages.front().sizeMm;
    const QSizeF pontos(std::round(mm.width() * 72 / 25.4), std::round(mm.height() * 72 / 25.4));
    const int copias = int(state.range(0));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf =
            qpdf ? report::pdf::withCopies(report::pdf::withPageBoxes(desenhado, {QRectF(QPointF(), pontos)}), copias)
                 : regexAntigo::withCopies(regexAntigo::withMediaBoxes(desenhado, {pontos}), copias);
        bytes = pdf.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK_CAPTURE(EdicaoPdf, qpdf, true)->Arg(1)->Arg(100)->Arg(9999)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EdicaoPdf, regexAntigo, false)->Arg(1)->Arg(100)->Arg(9999)->Unit(benchmark::kMillisecond);

// A dialog in a benchmark would wait for an answer that never comes: stop and name it instead.
void pararEmJanelaModal()
{
    auto* vigia = new QTimer(qApp);
    QObject::connect(vigia, &QTimer::timeout, [] {
        QWidget* janelaModal = QApplication::activeModalWidget();
        if (!janelaModal || !janelaModal->isVisible())
            return;
        QStringList textos;
        for (const QLabel* l : janelaModal->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                textos << l->text();
        fprintf(stderr, "bench_copias: a janela \"%s\" (%s) esperava uma resposta: %s\n",
                qPrintable(janelaModal->windowTitle()), janelaModal->metaObject()->className(),
                qPrintable(textos.join(QStringLiteral(" | "))));
        std::_Exit(2);
    });
    vigia->start(200);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // CUPS reads its server once, at the first call.
    if (qEnvironmentVariableIsSet("TEST_CUPS_SERVER"))
        qputenv("CUPS_SERVER", qgetenv("TEST_CUPS_SERVER"));
    QApplication app(argc, argv);
    pararEmJanelaModal();
    ContextoAplicacao c;
    contexto = &c;
    if (!qEnvironmentVariableIsSet("TEST_PG_HOST") || !prepararLoja()) {
        fprintf(stderr, "servidor PostgreSQL de teste indisponível (TEST_PG_*)\n");
        return 1;
    }
    TFImprimeEtiqueta j(contexto);
    janela = &j;
    vcl::bindFormVariable(FImprimeEtiqueta, janela);
    janela->AbrirListaProdutos();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
