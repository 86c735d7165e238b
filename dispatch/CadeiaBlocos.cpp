// Which catalogue positions have a block. Blocks live in one source file per group of models.
#include "dispatch/BlocosAcougue.h"
#include "dispatch/BlocosEscolha.h"
#include "dispatch/BlocosCompositoresA4.h"
#include "dispatch/BlocosFolhasA4.h"
#include "dispatch/BlocosConfeccao.h"
#include "dispatch/BlocosDialogos.h"
#include "dispatch/BlocosDadosDigitados.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/BlocosLoteEsterilizacao.h"
#include "dispatch/BlocosListaMarcador.h"
#include "dispatch/BlocosMedicamento.h"
#include "dispatch/BlocosModelos.h"
#include "dispatch/BlocosNutricao.h"
#include "dispatch/BlocosOticaA4.h"
#include "dispatch/BlocosSeletores.h"
#include "dispatch/BlocosTiras3x2.h"
#include "dispatch/BlocosUmLayout.h"
#include "dispatch/Imprimir.h"

#include <algorithm>

namespace {

// Every block of the label families with its catalogue position.
QList<QPair<int, BlocoModelo>> TodosOsBlocos()
{
    // Position 42 comes first, then each group's list in this order; the order decides which block
    // a repeated position keeps in BlocosModelos.
    return QList<QPair<int, BlocoModelo>>{{42, &BlocoEtiqueta65x1}} + BlocosGondolaOfertaTiras() + BlocosEscolha() +
           BlocosAcougue() + BlocosSeletores() + BlocosLoteEsterilizacao() + BlocosUmLayout() +
           BlocosGondolaPrecos() + BlocosListaMarcador() + BlocosCompositoresA4() + BlocosFolhasA4() +
           BlocosConfeccao() + BlocosDialogos() + BlocosDadosDigitados() + BlocosNutricao() + BlocosTiras3x2() +
           BlocosOticaA4() + BlocosMedicamento();
}

} // namespace

const QHash<int, BlocoModelo>& BlocosModelos()
{
    // Built once, on the first call, and shared by every later call.
    static const QHash<int, BlocoModelo> blocos = [] {
        QHash<int, BlocoModelo> b;
        for (const auto& [posicao, bloco] : TodosOsBlocos())
            b.insert(posicao, bloco);
        return b;
    }();
    return blocos;
}

QList<int> PosicoesComMaisDeUmBloco()
{
    // Counts over the full list rather than the hash, where repeats have already collapsed; a
    // position listed twice gets count 2 and is returned.
    QHash<int, int> vezes;
    for (const auto& [posicao, bloco] : TodosOsBlocos())
        ++vezes[posicao];
    QList<int> repetidas;
    for (auto it = vezes.cbegin(); it != vezes.cend(); ++it)
        if (it.value() > 1)
            repetidas << it.key();
    // QHash iterates in no defined order, so the positions are sorted ascending to give a stable
    // result.
    std::sort(repetidas.begin(), repetidas.end());
    return repetidas;
}
