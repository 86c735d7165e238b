/*
 * Builds the "Lista Lote" window on DialogoLote. The constructor hands the base the lot query of
 * the current product and the names "QListaLote" and "frxDBDLote", then lays the base's grid above
 * an "Imprimir" button. At each showing, FormShow has the base open the query with the column
 * captions, moves to the last row and focuses the grid. "Imprimir" then either confirms through
 * the base or, when temLote finds no lot, shows a message and closes through fecharCancelado.
 */
#include "dialogs/TFListaLote.h"

#include "controls/TDBGridC.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFListaLote* FListaLote = nullptr;

namespace {

// In the order the lots were registered: the last row, selected at start, is the newest lot.
const QString sqlListaLote = QStringLiteral("select\n"
                                            "codloteproduto,\n"
                                            "codproduto,\n"
                                            "numerolote,\n"
                                            "datacompra,\n"
                                            "datavalidade\n"
                                            "from loteproduto\n"
                                            "where codproduto = :codproduto\n"
                                            "order by codloteproduto");

} // namespace

TFListaLote::TFListaLote(QWidget* parent, db::Connection* conexao)
    : DialogoLote(parent, conexao, sqlListaLote, QStringLiteral("QListaLote"), QStringLiteral("frxDBDLote"))
{
    setObjectName(QStringLiteral("FListaLote"));
    setWindowTitle(QStringLiteral("Lista Lote"));
    resize(520, 320);
    // QListaLote and DBGrid7 are further names for the base's m_lotes and m_grade, not separate
    // objects: code using either name reaches the same query and grid.
    QListaLote = m_lotes;

    DBGrid7 = m_grade;
    DBGrid7->setObjectName(QStringLiteral("DBGrid7"));
    DBGrid7->set_10UsaCampoMarcador(false);
    DBGrid7->set_11ApplyAposMarcador(false);

    BitBtn2 = new QPushButton(QStringLiteral("Imprimir"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Not auto-default, so Enter pressed in the grid does not click "Imprimir" through QDialog's
    // default-button handling.
    BitBtn2->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(DBGrid7, 1);
    coluna->addLayout(botoes);

    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFListaLote::BitBtn2Click);
}

void TFListaLote::FormShow()
{
    // Each pair is a field of the query and its grid caption; the two keys are passed with nullptr
    // instead of a caption.
    abrirLotes({{"codloteproduto", nullptr},
                {"codproduto", nullptr},
                {"numerolote", "Lote"},
                {"datacompra", "Fabricação"},
                {"datavalidade", "Validade"}});
    // The last row, by the ordering on codloteproduto, is the lot registered last.
    QListaLote->last();
    DBGrid7->setFocus();
}

void TFListaLote::BitBtn2Click()
{
    // With no lot there is nothing to confirm: the message comes first, then the dialog closes
    // through fecharCancelado instead of confirmar.
    if (!temLote()) {
        vcl::showMessage(QStringLiteral("Este produto não tem lote cadastrado!"));
        fecharCancelado();
        return;
    }
    confirmar();
}

TFListaLote& CaixaListaLote(QWidget* parent)
{
    return vcl::ensureForm(FListaLote, parent);
}
