// Composes the care-symbol strips of the composition tags from the symbols drawn in resources/cuidados/*.svg:
// one PNG per picture name the tag rules use, the symbols side by side.
//
//     simbolos-cuidado <pasta dos símbolos> <pasta de saída>
//
// The symbols of each strip are samples chosen for the fibres the name suggests; a shop whose garments call
// for others replaces the PNGs in its picture folder.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Picture name (without "modo de lavagem" and ".png") -> symbols, left to right.
const std::vector<std::pair<const char*, std::vector<const char*>>> faixasCuidado = {
    {"", {"lavar-40", "alvejar-nao", "secar-tambor-1", "passar-2", "limpeza-p"}},
    {" algodao", {"lavar-40", "alvejar", "secar-tambor-2", "passar-3", "limpeza-p"}},
    {" algodao MOD2", {"lavar-40", "alvejar-nao", "secar-tambor-1", "passar-2", "limpeza-p"}},
    {" algodao MOD3", {"lavar-30", "alvejar-nao", "secar-tambor-1", "passar-2", "limpeza-p"}},
    {" algodao-poliester", {"lavar-40", "alvejar-nao", "secar-tambor-1", "passar-2", "limpeza-p"}},
    {" algodao-poliester2", {"lavar-30", "alvejar-nao", "secar-tambor-nao", "passar-2", "limpeza-p"}},
    {" algodao-elastano", {"lavar-30", "alvejar-nao", "secar-tambor-nao", "passar-1", "limpeza-p"}},
    {" algodao-elastano-2", {"lavar-30", "alvejar-nao", "secar-tambor-1", "passar-2", "limpeza-p"}},
    {" poli-elastano", {"lavar-30", "alvejar-nao", "secar-tambor-nao", "passar-1", "limpeza-nao"}},
    {" poli-elastano-2", {"lavar-mao", "alvejar-nao", "secar-tambor-nao", "passar-1", "limpeza-nao"}},
    {" poli-elastano-3", {"lavar-30", "alvejar-nao", "secar-tambor-nao", "passar-1", "limpeza-p"}},
    {" poli-elastano-4", {"lavar-30", "alvejar-nao", "secar-tambor-1", "passar-1", "limpeza-nao"}},
    {" poli-elastano-5", {"lavar-mao", "alvejar-nao", "secar-tambor-nao", "passar-nao", "limpeza-nao"}},
    {" poli-elastano-6", {"lavar-30", "alvejar-nao", "secar-tambor-1", "passar-1", "limpeza-p"}},
    {" poli-viscose", {"lavar-mao", "alvejar-nao", "secar-tambor-nao", "passar-1", "limpeza-p"}},
    {" poli-viscose-2", {"lavar-30", "alvejar-nao", "secar-tambor-nao", "passar-2", "limpeza-p"}},
    {" poli-viscose-4", {"lavar-30", "alvejar-nao", "secar-tambor-nao", "passar-1", "limpeza-f"}},
    {" poli-viscose-detalhe poliester", {"lavar-mao", "alvejar-nao", "secar-tambor-nao", "passar-1", "limpeza-p"}},
    {" poliester", {"lavar-40", "alvejar-nao", "secar-tambor-1", "passar-2", "limpeza-p"}},
    {" poliester-2", {"lavar-30", "alvejar-nao", "secar-tambor-1", "passar-1", "limpeza-p"}},
    {" poliamida", {"lavar-30", "alvejar-nao", "secar-tambor-nao", "passar-1", "limpeza-p"}},
    {" poliester 100", {"lavar-40", "alvejar-nao", "secar-tambor-1", "passar-2", "limpeza-p"}},
};

constexpr int ladoSimbolo = 100; // pixels per symbol: 5 symbols on a 24 x 5 mm picture is about 500 dpi

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: simbolos-cuidado <pasta dos símbolos> <pasta de saída>\n");
        return 2;
    }
    const QDir simbolos(args.at(1));
    const QDir saida(args.at(2));
    if (!QDir().mkpath(saida.path())) {
        std::fprintf(stderr, "simbolos-cuidado: não foi possível criar %s\n", qPrintable(saida.path()));
        return 1;
    }
    for (const auto& [nome, lista] : faixasCuidado) {
        QImage faixa(ladoSimbolo * int(lista.size()), ladoSimbolo, QImage::Format_ARGB32);
        faixa.fill(Qt::white);
        QPainter p(&faixa);
        p.setRenderHint(QPainter::Antialiasing);
        for (size_t i = 0; i < lista.size(); ++i) {
            QSvgRenderer svg(simbolos.filePath(QString::fromLatin1(lista[i]) + QStringLiteral(".svg")));
            if (!svg.isValid()) {
                std::fprintf(stderr, "simbolos-cuidado: símbolo inválido %s\n", lista[i]);
                return 1;
            }
            svg.render(&p, QRectF(int(i) * ladoSimbolo + 4, 4, ladoSimbolo - 8, ladoSimbolo - 8));
        }
        p.end();
        const QString arquivo =
            saida.filePath(QStringLiteral("modo de lavagem") + QString::fromUtf8(nome) + QStringLiteral(".png"));
        if (!faixa.convertToFormat(QImage::Format_Grayscale8).save(arquivo, "PNG")) {
            std::fprintf(stderr, "simbolos-cuidado: não foi possível gravar %s\n", qPrintable(arquivo));
            return 1;
        }
    }
    return 0;
}
