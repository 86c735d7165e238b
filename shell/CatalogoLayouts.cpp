/*
 * Turns the tab-separated layout catalogue into LayoutCatalogo rows and serves them from a
 * function-local static built on first use from the compiled-in resource. Lookups walk that list
 * in file order. If loading throws, the static stays unbuilt and the next call tries again.
 */
#include "shell/CatalogoLayouts.h"

#include <QFile>
#include <stdexcept>

static void iniciarRecursoCatalogo() { Q_INIT_RESOURCE(catalogo); }

QList<LayoutCatalogo> LerCatalogoLayouts(const QString& texto)
{
    QList<LayoutCatalogo> lista;
    // Blank and '#' lines are judged on the trimmed text. Columns are split from the untrimmed
    // line, so a leading tab still counts as an empty first column.
    const QStringList linhas = texto.split(u'\n');
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas[i].trimmed();
        if (linha.isEmpty() || linha.startsWith(u'#'))
            continue;
        const QStringList c = linhas[i].split(u'\t');
        const auto falha = [&](const char* motivo) {
            throw std::runtime_error(
                QStringLiteral("catálogo de layouts, linha %1: %2").arg(i + 1).arg(QLatin1String(motivo)).toStdString());
        };
        // For example, "TFImprimeEtiqueta\tfrxX\t50\t30" has 4 columns and no datasets, while a
        // sixth column fails the whole catalogue.
        if (c.size() < 4 || c.size() > 5)
            falha("esperadas 4 ou 5 colunas");
        LayoutCatalogo l;
        l.dono = c[0].trimmed();
        l.nome = c[1].trimmed();
        bool okL = false, okA = false;
        l.largura = c[2].toDouble(&okL);
        l.altura = c[3].toDouble(&okA);
        if (l.dono.isEmpty() || l.nome.isEmpty())
            falha("dono e nome são obrigatórios");
        if (!okL || !okA || l.largura < 0 || l.altura < 0)
            falha("largura e altura devem ser números em milímetros");
        if (c.size() == 5)
            l.datasets = c[4].trimmed().split(u';', Qt::SkipEmptyParts);
        lista.append(l);
    }
    return lista;
}

const QList<LayoutCatalogo>& CatalogoLayouts()
{
    // The lambda runs once; a thrown error leaves the static unbuilt rather than holding a partial
    // list.
    static const QList<LayoutCatalogo> catalogo = [] {
        iniciarRecursoCatalogo();
        QFile f(QStringLiteral(":/catalogo/catalogo.tsv"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("catálogo de layouts não encontrado nos recursos do programa");
        return LerCatalogoLayouts(QString::fromUtf8(f.readAll()));
    }();
    return catalogo;
}

const LayoutCatalogo* LayoutDoCatalogo(const QString& dono, const QString& nome)
{
    for (const LayoutCatalogo& l : CatalogoLayouts()) {
        if (l.dono == dono && l.nome == nome)
            return &l;
    }
    return nullptr;
}
