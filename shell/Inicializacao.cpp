#include "shell/Inicializacao.h"

#include "controls/FuncoesUteis.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ConexaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TDMConexao.h"
#include "shell/TFConfiguracao.h"
#include "shell/update/uAtualizacaoAPI.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcInicializacao, "etiqueta.inicializacao")

namespace {

class Sequencia {
public:
    explicit Sequencia(ResultadoInicializacao& resultado) : m_resultado(resultado) {}

    // Runs one step; a failure is logged (and shown when `mostrar`) and the sequence goes on.
    template <class F> bool etapa(const QString& nome, F&& f, bool mostrar = false)
    {
        try {
            f();
            return true;
        } catch (...) {
            const QString motivo = vcl::exceptionMessage(std::current_exception());
            m_resultado.falhas << nome + QStringLiteral(": ") + motivo;
            qCWarning(lcInicializacao).noquote() << nome << ":" << motivo;
            try {
                GravarLogFuncao(QStringLiteral("Inicialização - ") + nome, motivo, false, false);
            } catch (...) {
                // Nothing more to do when even the log cannot be written.
            }
            if (mostrar && !motivo.isEmpty())
                vcl::messageDlg(motivo, vcl::MsgDlgType::Error, vcl::mbOK);
            return false;
        }
    }

private:
    ResultadoInicializacao& m_resultado;
};

template <class F, class... A> void chamar(const F& gancho, A&&... args)
{
    if (gancho)
        gancho(std::forward<A>(args)...);
}

// Asks the version service in the background: the window never waits for it. When a newer release exists
// and the user agrees (or the settings say not to ask), the updater is started.
void VerificarNovaVersao(const ContextoAplicacao& contexto)
{
    const TConfigAtualizacao config = TConfigAtualizacao::Ler(contexto.caminhoArquivoIni);
    ConfigurarAtualizacaoAPI(config);
    if (config.Endereco.isEmpty())
        return;
    VerificarAtualizacaoSistema(config, qApp, [](bool possuiAtualizacao, int) {
        if (!possuiAtualizacao)
            return;
        std::optional<bool> perguntar;
        try {
            if (DMConexao && DMConexao->DBPostgres.isOpen()) {
                const QVariant v = DMConexao->DBPostgres.selectValue(
                    QStringLiteral("select perguntarparaatualizar from configuracao2 limit 1"));
                if (!v.isNull())
                    perguntar = v.toBool();
            }
        } catch (...) {
            // an unreadable setting is the same as no setting: the update runs without asking
        }
        if (PerguntarAtualizacao(perguntar))
            ExecutarAtualizador({});
    });
}

} // namespace

QString TituloJanelaPrincipal()
{
    return QStringLiteral("Impressão de Etiquetas Versão: ") +
           QCoreApplication::applicationVersion().section(u'.', 0, 0);
}

ResultadoInicializacao ExecutarInicializacao(ContextoAplicacao& contexto, const EtapasJanelaPrincipal& etapas,
                                             ProgressoAtualizacao* progresso)
{
    ResultadoInicializacao r;
    Sequencia seq(r);
    contexto.definirConectado(false);
    chamar(etapas.habilitarImpressao, false);

    seq.etapa(QStringLiteral("Título"), [&] { chamar(etapas.definirTitulo, TituloJanelaPrincipal()); });

    // One reading of arquivo.ini serves every connection.
    db::ConnectionSettings conexao;
    bool configurado = seq.etapa(
        QStringLiteral("arquivo.ini"),
        [&] {
            contexto.arquivoIni = LerArquivoIni(contexto.caminhoArquivoIni);
            conexao = ConfiguracaoConexao(contexto.arquivoIni, QStringLiteral("ImprimeEtiqueta"));
        },
        true);

    // The update runs on the main connection before anything reads the program's tables; a refused
    // connection is reported once, here, as every connection error is (its log record and the alert), and the
    // database steps are skipped.
    bool conectado = false;
    if (configurado) {
        try {
            ConectarBanco(contexto.ZConnection1, conexao);
            conectado = true;
        } catch (...) {
            const QString motivo = vcl::exceptionMessage(std::current_exception());
            r.falhas << QStringLiteral("Conexão com o banco de dados: ") + motivo;
            qCWarning(lcInicializacao).noquote() << "Conexão com o banco de dados:" << motivo;
            RelatarErroConexaoBanco(motivo);
        }
    }
    if (conectado) {
        r.atualizacao = AtualizarBancoDeDados(contexto.ZConnection1, AtualizacoesPrograma(), progresso);
        if (r.atualizacao.situacao == ResultadoAtualizacao::Situacao::Falhou)
            r.falhas << QStringLiteral("Atualização do banco de dados: ") + r.atualizacao.motivo;

        seq.etapa(QStringLiteral("Conexão do módulo de dados"), [&] {
            if (!DMConexao)
                DMConexao = new TDMConexao(qApp);
            DMConexao->conectar(conexao); // its error handler logs with a screenshot and shows the error
        });
    }

    seq.etapa(QStringLiteral("Verificação de nova versão"), [&] {
        if (etapas.verificarVersaoPrograma)
            etapas.verificarVersaoPrograma();
        else if (conectado)
            VerificarNovaVersao(contexto);
    });

    bool configuracaoAberta = false;
    if (conectado) {
        // A step that reads the shop's data says when it fails: an empty grid alone looks like a shop without
        // products, with the print buttons on.
        seq.etapa(QStringLiteral("Dados do emitente"), [&] { chamar(etapas.abrirDadosEmitente); }, true);
        configuracaoAberta = seq.etapa(
            QStringLiteral("Configuração de etiquetas"),
            [&] {
                AbrirConfiguracaoEtiqueta(contexto.tabimprimeetiqueta);
                if (FConfiguracao)
                    FConfiguracao->MostrarModeloETipo();
            },
            true);
        seq.etapa(QStringLiteral("Lista de produtos"), [&] { chamar(etapas.abrirProdutos); }, true);
    }

    seq.etapa(QStringLiteral("Botão Estoque"), [&] {
        const bool estoque = configuracaoAberta &&
                             contexto.tabimprimeetiqueta.fieldByName(QStringLiteral("imprimirestoque")).asBoolean();
        chamar(etapas.habilitarEstoque, estoque);
    });
    seq.etapa(QStringLiteral("Fila de etiquetas mobile"),
              [&] { chamar(etapas.ligarFilaMobile, configuracaoAberta && contexto.arquivoIni.etiquetaMobile); });

    r.conectado = conectado && configuracaoAberta;
    contexto.definirConectado(r.conectado);
    chamar(etapas.habilitarImpressao, r.conectado);
    return r;
}
