// configurar-demo: readies a loaded demo shop for the label program and points its labels at a printer.
//   configurar-demo --host H --port P --user U --banco NOME --impressora FILA      (password: PGPASSWORD)
// The program's own update scripts run as at a shop's first start (they add the program's tables), the
// settings row is made as the program makes it, and the choices still empty in it are filled: the models
// and the offer models print directly on FILA, with the shop's default shelf label. Choices already made
// (a later run, or a printer picked in the settings form) stay as they are.
#include "platform/db/Connection.h"
#include "platform/db/Table.h"
#include "platform/vcl/Application.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ModelosEtiqueta.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cstdio>

namespace {

int falha(int codigo, const QString& texto)
{
    std::fprintf(stderr, "configurar-demo: %s\n", texto.toLocal8Bit().constData());
    return codigo;
}

void configurar(db::Connection& conexao, const QString& impressora)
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
    t.post();
    t.applyUpdates();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The update names every statement it skips (most of them, on a shop that already has the tables): only
    // what went wrong is worth a line here.
    QLoggingCategory::setFilterRules(QStringLiteral("etiqueta.atualizacao.info=false"));
    const QString uso =
        QStringLiteral("uso: configurar-demo --host H --port P --user U --banco NOME --impressora FILA");
    db::ConnectionSettings s;
    s.applicationName = QStringLiteral("configurar-demo");
    QString impressora;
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
        configurar(conexao, impressora);
    } catch (...) {
        return falha(1, QStringLiteral("não foi possível configurar a loja de demonstração: %1")
                            .arg(vcl::exceptionMessage(std::current_exception())));
    }
    return 0;
}
