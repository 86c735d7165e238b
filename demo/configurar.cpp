// configurar-demo: readies a loaded demo shop for the label program and points its labels at a printer.
//   configurar-demo --host H --port P --user U --banco NOME --impressora FILA [--logo ARQUIVO.png]
//   (password: PGPASSWORD)
// The program's own update scripts run as at a shop's first start (they add the program's tables), the
// settings row is made as the program makes it, and the choices still empty in it are filled: the models
// and the offer models print directly on FILA, with the shop's default shelf label, and the labels that carry
// the shop's logo print the demo shop's, drawn here into ARQUIVO when it is not there yet. Choices already
// made (a later run, or a printer picked in the settings form) stay as they are.
#include "platform/db/Connection.h"
#include "platform/db/Table.h"
#include "platform/vcl/Application.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ModelosEtiqueta.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>

namespace {

int falha(int codigo, const QString& texto)
{
    std::fprintf(stderr, "configurar-demo: %s\n", texto.toLocal8Bit().constData());
    return codigo;
}

// The demo shop's logo ("BOA COMPRA", the shop's trade name, beside a shopping basket), about as wide as the
// labels' logo places are on average (2.7 to 1).
void desenharLogo(const QString& caminho)
{
    QImage logo(540, 200, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor verde(0x1b, 0x6e, 0x3a);
    const QColor laranja(0xf0, 0x8a, 0x1c);
    // The basket: a handle over a body narrower at the bottom, two wheels.
    p.setPen(QPen(verde, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(18, 40), QPointF(48, 40));
    QPainterPath cesta;
    cesta.moveTo(48, 40);
    cesta.lineTo(70, 130);
    cesta.lineTo(165, 130);
    cesta.lineTo(182, 62);
    cesta.lineTo(56, 62);
    p.drawPath(cesta);
    p.setPen(Qt::NoPen);
    p.setBrush(laranja);
    p.drawEllipse(QPointF(82, 162), 15, 15);
    p.drawEllipse(QPointF(152, 162), 15, 15);
    p.setBrush(verde);
    p.drawRect(QRectF(80, 78, 78, 14));
    p.drawRect(QRectF(86, 104, 66, 12));
    // The name in two weights, as the shop's sign has it.
    QFont fonte(QStringLiteral("Liberation Sans"));
    fonte.setBold(true);
    fonte.setPixelSize(96);
    p.setFont(fonte);
    p.setPen(verde);
    p.drawText(QRectF(205, 10, 330, 110), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("BOA"));
    fonte.setPixelSize(72);
    p.setFont(fonte);
    p.setPen(laranja);
    p.drawText(QRectF(205, 110, 330, 85), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("COMPRA"));
    p.end();

    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile arquivo(caminho);
    // A palette of its few colours keeps the file a few kilobytes.
    const QImage paleta = logo.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    if (!arquivo.open(QIODevice::WriteOnly) || !paleta.save(&arquivo, "PNG") || !arquivo.commit())
        throw vcl::Exception(
            QStringLiteral("não foi possível gravar o logotipo em %1: %2").arg(caminho, arquivo.errorString()));
}

void configurar(db::Connection& conexao, const QString& impressora, const QString& logo)
{
    const ResultadoAtualizacao r = AtualizarBancoDeDados(conexao, AtualizacoesPrograma());
    if (r.situacao == ResultadoAtualizacao::Situacao::Falhou)
        throw vcl::Exception(QStringLiteral("a atualização do banco falhou: %1").arg(r.motivo));

    db::Table t(&conexao);
    AbrirConfiguracaoEtiqueta(t);
    t.edit();
    const auto preencher = [&t](const char* coluna, const QString& valor) {
        db::Field campo = t.fieldByName(QLatin1String(coluna));
        if (campo.asString().trimmed().isEmpty())
            campo.setValue(valor);
    };
    // The demo's users scan: a code read into a picker's product code finds its product by barcode. Set on the
    // row's first configuration only, so a shop that turned it off keeps it off.
    if (t.fieldByName(QStringLiteral("selecaoimpressora")).asString().trimmed().isEmpty())
        t.fieldByName(QStringLiteral("pesquisarprodutoporcodigobarra")).setValue(true);
    preencher("modelo", ModeloPadrao);
    preencher("tipoimpressao", ImpressaoDireta);
    preencher("selecaoimpressora", impressora);
    preencher("modeloetiquetaoferta", ModeloPadrao);
    preencher("tipoimpressaooferta", ImpressaoDireta);
    preencher("selecaoimpressoraoferta", impressora);
    if (!logo.isEmpty()) {
        if (!QFileInfo::exists(logo))
            desenharLogo(logo);
        preencher("imagemproduto", QFileInfo(logo).absoluteFilePath());
    }
    t.post();
    t.applyUpdates();
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts for the logo's name, and no window: the tool runs where no display is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The update names every statement it skips (most of them, on a shop that already has the tables): only
    // what went wrong is worth a line here.
    QLoggingCategory::setFilterRules(QStringLiteral("etiqueta.atualizacao.info=false"));
    const QString uso = QStringLiteral("uso: configurar-demo --host H --port P --user U --banco NOME --impressora FILA "
                                       "[--logo ARQUIVO.png]");
    db::ConnectionSettings s;
    s.applicationName = QStringLiteral("configurar-demo");
    QString impressora;
    QString logo;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& nome = args[i];
        if (i + 1 >= args.size())
            return falha(2, QStringLiteral("falta o valor de %1 (%2)").arg(nome, uso));
        const QString valor = args[++i];
        if (nome == QLatin1String("--host"))
            s.host = valor;
        else if (nome == QLatin1String("--port"))
            s.port = valor.toInt();
        else if (nome == QLatin1String("--user"))
            s.user = valor;
        else if (nome == QLatin1String("--banco"))
            s.database = valor;
        else if (nome == QLatin1String("--impressora"))
            impressora = valor;
        else if (nome == QLatin1String("--logo"))
            logo = valor;
        else
            return falha(2, QStringLiteral("parâmetro desconhecido: %1 (%2)").arg(nome, uso));
    }
    if (s.host.isEmpty() || s.user.isEmpty() || s.database.isEmpty() || s.port < 1 || s.port > 65535)
        return falha(2, uso);
    // A CUPS queue name: what lpadmin accepts, nothing a settings form would choke on.
    static const QRegularExpression nomeFila(QStringLiteral("^[A-Za-z0-9_.-]{1,127}$"));
    if (!nomeFila.match(impressora).hasMatch())
        return falha(2, QStringLiteral("nome de impressora inválido: '%1'").arg(impressora));
    s.password = qEnvironmentVariable("PGPASSWORD");

    try {
        db::Connection conexao(s);
        conexao.open();
        configurar(conexao, impressora, logo);
    } catch (...) {
        return falha(1, QStringLiteral("não foi possível configurar a loja de demonstração: %1")
                            .arg(vcl::exceptionMessage(std::current_exception())));
    }
    return 0;
}
