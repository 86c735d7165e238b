/*
 * Writes error records to a text log and, on request, a BMP screenshot of the program's own
 * windows. The log path comes from an override folder, else the executable's folder when writable,
 * else the user data folder. GravarLog creates the folders, rotates the file past 20 MiB, then
 * appends one framed record in UTF-8 with CRLF line ends. Each free-text field passes
 * OcultarSenhas and then campoDoRegistro, so passwords are masked before control characters are
 * escaped and continuation lines indented. A failure to open or fully write throws LogErroFalhou;
 * a failed screenshot only leaves out the Foto line.
 */
#include "controls/FuncoesUteis.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

namespace {

constexpr qint64 LimiteLog = 20971520; // 20 MiB

QString& pastaDefinida()
{
    // Empty means the default folder; DefinirPastaLogErro writes it.
    static QString pasta;
    return pasta;
}

QString nomeExecutavel()
{
    QString nome = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return nome.isEmpty() ? QStringLiteral("ImprimeEtiqueta") : nome;
}

bool pastaGravavel(const QString& pasta)
{
    QFileInfo info(pasta);
    return info.isDir() && info.isWritable();
}

QString pastaDoLog()
{
    // An override is used even if it cannot be written; GravarLog then throws when opening the
    // file.
    if (!pastaDefinida().isEmpty())
        return pastaDefinida();
    const QString pastaExe = QCoreApplication::applicationDirPath();
    if (!pastaExe.isEmpty() && pastaGravavel(pastaExe))
        return pastaExe;
    // Installed read-only (a system folder): the user's own data folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// Characters a log line must not hold as they are: controls, and the separators some viewers break lines at.
bool caractereDeControle(QChar c)
{
    const QChar::Category k = c.category();
    // Other_Format includes invisible characters such as zero-width and direction marks, which
    // could make a line read differently from what it holds.
    return k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph ||
           k == QChar::Other_Format;
}

QString escapeDe(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
    }
}

// A field's text in a record: its own line breaks kept readable but indented under the field, and other
// controls escaped, so that no text begins a line of the log (a record's frame or a field of its own).
QString campoDoRegistro(const QString& texto)
{
    // CRLF is folded first, so a Windows line break splits once and leaves no stray CR to escape.
    const QStringList linhas = QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    QStringList limpas;
    for (const QString& linha : linhas) {
        QString limpa;
        for (const QChar c : linha)
            limpa += c != u'\t' && caractereDeControle(c) ? escapeDe(c) : QString(c);
        limpas << limpa;
    }
    // Each continuation line starts with CRLF and blanks, so it is indented under the field's
    // value instead of starting the line with text.
    return limpas.join(QStringLiteral("\r\n              "));
}

QString dataHora()
{
    return rtl::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), rtl::now());
}

// A module name never leads the screenshot out of the LOG folder.
QString nomeSeguro(const QString& nome)
{
    QString seguro = nome;
    // Example: a Modulo of "a/b\c" names the screenshot "a-b-c_<stamp>.bmp".
    seguro.replace(QLatin1Char('/'), QLatin1Char('-'));
    seguro.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return seguro;
}

} // namespace

void DefinirPastaLogErro(const QString& pasta) { pastaDefinida() = pasta; }

QString CaminhoLogErro()
{
    // Example: an executable named Loja in a writable folder logs to "<folder>/Loja.log".
    return QDir(pastaDoLog()).filePath(nomeExecutavel() + QStringLiteral(".log"));
}

QString OcultarSenhas(const QString& texto)
{
    // key=value (connection strings, URLs' query) and "key: value" forms; quoted values as one piece.
    static const QRegularExpression senha(
        QStringLiteral(R"((\b(?:password|passwd|pwd|senha)\b\s*[=:]\s*)('[^']*'|"[^"]*"|[^\s;&,]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression url(QStringLiteral(R"((\b[a-z][a-z0-9+.-]*://[^:/@\s]+:)([^@\s]+)(@))"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString limpo = texto;
    // Example: "user=x;password=abc;" becomes "user=x;password=***;"; an unquoted value stops at a
    // blank, ';', '&' or ','.
    limpo.replace(senha, QStringLiteral("\\1***"));
    limpo.replace(url, QStringLiteral("\\1***\\3"));
    return limpo;
}

QString EscaparParaLog(const QString& texto)
{
    QString escapado;
    escapado.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == u'\\')
            escapado += QStringLiteral("\\\\");
        else if (caractereDeControle(c))
            escapado += escapeDe(c);
        else
            escapado += c;
    }
    return escapado;
}

void RotacionarLog(const QString& Arquivo)
{
    QFileInfo info(Arquivo);
    if (!info.exists())
        return;
    // A file of exactly 20971520 bytes is already rotated.
    if (info.size() < LimiteLog)
        return;
    const QString rotacionado = Arquivo + QStringLiteral(".1");
    // Only one older generation is kept; if the rename fails the log simply keeps growing in
    // place.
    if (QFile::exists(rotacionado))
        QFile::remove(rotacionado);
    QFile::rename(Arquivo, rotacionado);
}

bool CapturarTela(const QString& Arquivo)
{
    // Only this program's windows: the shop's desktop may show other programs' private data.
    QList<QWidget*> janelas;
    QRect area;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden and minimized windows and tooltips are left out of both the image and its bounds.
        if (!w->isVisible() || w->isMinimized() || w->windowType() == Qt::ToolTip)
            continue;
        janelas.append(w);
        // The image covers the bounding box of all frames; gaps between windows stay black.
        area |= w->frameGeometry();
    }
    if (janelas.isEmpty() || area.width() <= 0 || area.height() <= 0)
        return false;
    // The active window last, so it lies on top as on the screen.
    QWidget* ativa = QApplication::activeWindow();
    if (ativa && janelas.removeOne(ativa))
        janelas.append(ativa);
    QImage imagem(area.size(), QImage::Format_RGB888);
    imagem.fill(Qt::black);
    {
        // The painter's scope ends it before the image is saved.
        QPainter pintor(&imagem);
        for (QWidget* w : janelas)
            pintor.drawPixmap(w->geometry().topLeft() - area.topLeft(), w->grab());
    }
    QDir().mkpath(QFileInfo(Arquivo).absolutePath());
    return imagem.save(Arquivo, "BMP");
}

void GravarLog(const QString& Modulo, const QString& Tabela, const QString& Funcao, const QString& Erro,
               bool Mostrar, bool Foto)
{
    const QString caminho = CaminhoLogErro();
    const QString pasta = QFileInfo(caminho).absolutePath();
    QDir().mkpath(pasta);
    // Rotating before opening makes the new record start a fresh file once the limit was reached.
    RotacionarLog(caminho);
    const QString pastaFotos = QDir(pasta).filePath(QStringLiteral("LOG"));
    QDir().mkpath(pastaFotos);

    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        throw LogErroFalhou(QStringLiteral("Não foi possível gravar o log de erros \"%1\": %2")
                                .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));

    // Slashes, the blank and colons are replaced so the stamp can be part of a file name.
    QString carimbo = dataHora();
    carimbo.replace(QLatin1Char('/'), QLatin1Char('-'));
    carimbo.replace(QLatin1Char(' '), QLatin1Char('_'));
    carimbo.replace(QLatin1Char(':'), QLatin1Char('-'));

    const QString linha = QString(70, QLatin1Char('-'));
    const QString fimLinha = QStringLiteral("\r\n");
    QString registro;
    registro += linha + fimLinha;
    // dataHora is read again here, so this time may differ by a second from the screenshot's
    // stamp.
    registro += QStringLiteral("Data / Hora : ") + dataHora() + fimLinha;
    // Module, table and function lines appear only when not blank; the Erro line always does.
    if (!rtl::trim(Modulo).isEmpty())
        registro += QStringLiteral("Modulo      : ") + campoDoRegistro(OcultarSenhas(Modulo)) + fimLinha;
    if (!rtl::trim(Tabela).isEmpty())
        registro += QStringLiteral("Tabela      : ") + campoDoRegistro(OcultarSenhas(Tabela)) + fimLinha;
    if (!rtl::trim(Funcao).isEmpty())
        registro += QStringLiteral("Função      : ") + campoDoRegistro(OcultarSenhas(Funcao)) + fimLinha;
    if (Foto) {
        const QString foto =
            QDir(pastaFotos).filePath(nomeSeguro(Modulo) + QStringLiteral("_") + carimbo + QStringLiteral(".bmp"));
        bool salva = false;
        // An exception while capturing is swallowed: the record is still written, only without a
        // Foto line.
        try {
            salva = CapturarTela(foto);
        } catch (...) {
            salva = false;
        }
        if (salva)
            registro += QStringLiteral("Foto        : ") + QDir::toNativeSeparators(foto) + fimLinha;
    }
    registro += QStringLiteral("Erro        : ") + campoDoRegistro(OcultarSenhas(Erro)) + fimLinha;
    registro += linha + fimLinha;

    const QByteArray bytes = registro.toUtf8();
    // A short write counts as a failure, just like a failed open.
    if (arquivo.write(bytes) != bytes.size()) {
        const QString motivo = arquivo.errorString();
        arquivo.close();
        throw LogErroFalhou(QStringLiteral("Não foi possível gravar o log de erros \"%1\": %2")
                                .arg(QDir::toNativeSeparators(caminho), motivo));
    }
    arquivo.close();

    // The alert comes after the file is closed, so the record is on disk while the modal waits.
    if (Mostrar)
        Alerta(Erro, TTipoAlerta::TAPressioneESC, QString(), QString());
}

void GravarLogFuncao(const QString& Funcao, const QString& Erro, bool Mostrar, bool Foto)
{
    // Empty module and table leave those lines out of the record.
    GravarLog(QString(), QString(), Funcao, Erro, Mostrar, Foto);
}

QString DigitoEAN13(const QString& Codigo)
{
    int soma = 0;
    int peso = 3;
    for (int posicao = 12; posicao >= 1; --posicao) {
        // One character at a time through the integer conversion, so a blank or a letter fails as it did.
        soma += rtl::strToInt(rtl::copy(Codigo, posicao, 1)) * peso;
        // Weight 3 goes to the 12th character and alternates down, so even positions weigh 3 and
        // odd ones 1.
        peso = peso == 3 ? 1 : 3;
    }
    // Rounds up to the next multiple of ten: soma 89 gives 90-89=1; soma 90 gives 100-90=10,
    // folded to 0.
    int digito = (soma / 10 + 1) * 10 - soma;
    if (digito == 10)
        digito = 0;
    return QString::number(digito);
}
