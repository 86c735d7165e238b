/*
 * Reads this station's arquivo.ini into ConfiguracaoArquivoIni and turns it into PostgreSQL
 * connection settings. LerArquivoIni fills the struct, with defaults for absent keys.
 * ConfiguracaoConexao then checks the port and, when the password is marked scrambled, gets the
 * key through ChaveSenha (the environment first, then a per-user file) and unscrambles the
 * password with DescriptografarSenha. Every failure reaches the caller as a vcl::Exception with a
 * Portuguese message.
 */
#include "shell/ArquivoIni.h"

#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString CaminhoArquivoIni()
{
    QString pasta = QCoreApplication::applicationDirPath();
    // When the executable's folder comes back empty, the working directory stands in.
    if (pasta.isEmpty())
        pasta = QDir::currentPath();
    // The separator is added only when it is missing, so a folder of "/" gives "/arquivo.ini" and
    // not "//arquivo.ini".
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta + QStringLiteral("arquivo.ini");
}

ConfiguracaoArquivoIni LerArquivoIni(const QString& caminho)
{
    const vcl::IniFile ini(caminho);
    ConfiguracaoArquivoIni c;
    c.host = ini.readString(QStringLiteral("bd"), QStringLiteral("host"), QString());
    c.nome = ini.readString(QStringLiteral("bd"), QStringLiteral("nome"), QString());
    c.porta = ini.readString(QStringLiteral("dadosbanco"), QStringLiteral("porta"), QStringLiteral("5432"));
    c.destino = ini.readString(QStringLiteral("Etiqueta"), QStringLiteral("destino"), QString());
    c.etiquetaMobile = ini.readBool(QStringLiteral("Etiqueta"), QStringLiteral("EtiquetaMobile"), false);
    c.senha = ini.readString(QStringLiteral("dadosbanco"), QStringLiteral("senha"), QString());
    c.criptografada = ini.readString(QStringLiteral("dadosbanco"), QStringLiteral("criptografada"), QString());
    c.login = ini.readString(QStringLiteral("dadosbanco"), QStringLiteral("login"), QString());
    // A login that is absent or written blank both become "postgres".
    if (c.login.isEmpty())
        c.login = QStringLiteral("postgres");
    return c;
}

QString DescriptografarSenha(const QString& texto, const QString& chave)
{
    QString resultado = texto;
    const qsizetype n = chave.size();
    // An empty key returns the text unchanged and keeps the i % n below from dividing by zero.
    if (n == 0)
        return resultado;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode() ^ chave.at(i % n).unicode();
        // A zero result (text unit equal to key unit) is not written, so that unit keeps its own
        // value both ways. Otherwise, 'a' (0x61) with key 'b' (0x62) gives 0x03, and 0x03 with 'b'
        // gives 0x61 back.
        if (c != 0)
            resultado[i] = QChar(c);
    }
    return resultado;
}

QString VariavelChaveSenha()
{
    return QStringLiteral("IMPRIMEETIQUETA_CHAVE_SENHA");
}

QString CaminhoArquivoChaveSenha()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ImprimeEtiqueta/chave-senha");
}

std::optional<QString> ChaveSenha(QString* motivo)
{
    const QString doAmbiente = qEnvironmentVariable(VariavelChaveSenha().toLatin1().constData());
    // A set but empty variable counts as unset, and the file is tried.
    if (!doAmbiente.isEmpty())
        return doAmbiente;

    const QString caminho = CaminhoArquivoChaveSenha();
    QFile arquivo(caminho);
    if (!arquivo.exists()) {
        if (motivo)
            *motivo =
                QStringLiteral("defina a variável de ambiente %1 ou o arquivo %2").arg(VariavelChaveSenha(), caminho);
        return std::nullopt;
    }
    // A key that other users can read protects nothing: refuse it rather than use it.
    const auto abertas =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // The mode is checked before the file is opened, and any group or other read or write bit
    // refuses it: 0644 fails, 0600 passes.
    if (arquivo.permissions() & abertas) {
        if (motivo)
            *motivo = QStringLiteral("o arquivo %1 pode ser lido por outros usuários (use chmod 600)").arg(caminho);
        return std::nullopt;
    }
    if (!arquivo.open(QIODevice::ReadOnly)) {
        if (motivo)
            *motivo = QStringLiteral("não foi possível ler o arquivo %1").arg(caminho);
        return std::nullopt;
    }
    QString chave = QString::fromUtf8(arquivo.readLine());
    // Only the first line is the key, and trailing CR and LF are stripped, so "abc\r\n" gives
    // "abc".
    while (chave.endsWith(u'\n') || chave.endsWith(u'\r'))
        chave.chop(1);
    if (chave.isEmpty()) {
        if (motivo)
            *motivo = QStringLiteral("o arquivo %1 está vazio").arg(caminho);
        return std::nullopt;
    }
    return chave;
}

db::ConnectionSettings ConfiguracaoConexao(const ConfiguracaoArquivoIni& ini, const QString& nomeAplicacao)
{
    db::ConnectionSettings s;
    s.driver = db::Driver::PostgreSQL;
    s.host = ini.host;
    s.database = ini.nome;
    s.user = ini.login;
    s.applicationName = nomeAplicacao;
    int porta = 0;
    // A port that is not a number, or that falls outside 1..65535, throws: "0" and "70000" are
    // refused, while the default "5432" passes.
    if (!rtl::tryStrToInt(ini.porta, porta) || porta <= 0 || porta > 65535)
        throw vcl::Exception(
            QStringLiteral("A porta do banco de dados em arquivo.ini ([dadosbanco] porta) não é válida: '%1'.")
                .arg(ini.porta));
    s.port = porta;
    // An empty senha goes through as empty even when it is marked scrambled, so no key is asked
    // for then.
    if (ini.senhaCriptografada() && !ini.senha.isEmpty()) {
        QString motivo;
        const std::optional<QString> chave = ChaveSenha(&motivo);
        if (!chave)
            throw vcl::Exception(QStringLiteral("A senha do banco de dados em arquivo.ini está criptografada, mas a "
                                                "chave para lê-la não está configurada: %1.")
                                     .arg(motivo));
        s.password = DescriptografarSenha(ini.senha, *chave);
    } else {
        s.password = ini.senha;
    }
    return s;
}
