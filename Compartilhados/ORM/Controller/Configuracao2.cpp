/*
 * Reads the full-screen alert switch from the first settings row, using a DAO on DM1's connection.
 */
#include "Compartilhados/ORM/Controller/Configuracao2.h"

#include "Compartilhados/ORM/TDM1.h"
#include "Compartilhados/ORM/vxDAO.h"
#include "Compartilhados/ORM/vxErro.h"

std::shared_ptr<ivxDAO<TConfiguracao2>> CriarDAOConfiguracao2()
{
    if (!DM1)
        throw EvxErro(QStringLiteral("A conexão com o banco de dados ainda não foi aberta."));
    return TvxDAO<TConfiguracao2>::New(DM1->GetConn(), true);
}

bool AlertaTelaCheia()
{
    try {
        auto dao = CriarDAOConfiguracao2();
        // Only this column: the row holds other programs' secrets.
        auto& itens = dao->Campos({QStringLiteral("pdv_alerta_tela_cheia")}).Find(1).Itens();
        return itens.Count() > 0 && itens[0]->Pdv_Alerta_Tela_Cheia;
    } catch (...) {
        return false;
    }
}
