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

const QHash<int, BlocoModelo>& BlocosModelos()
{
    static const QHash<int, BlocoModelo> blocos = [] {
        QHash<int, BlocoModelo> b{{42, &BlocoEtiqueta65x1}};
        for (const auto& [posicao, bloco] : BlocosGondolaOfertaTiras())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosEscolha())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosAcougue())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosSeletores())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosLoteEsterilizacao())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosUmLayout() + BlocosGondolaPrecos())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosListaMarcador())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosCompositoresA4())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosFolhasA4())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosConfeccao())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosDialogos())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosDadosDigitados())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosNutricao())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosTiras3x2())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosOticaA4())
            b.insert(posicao, bloco);
        for (const auto& [posicao, bloco] : BlocosMedicamento())
            b.insert(posicao, bloco);
        return b;
    }();
    return blocos;
}
