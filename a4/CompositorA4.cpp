/*
 * Builds the slot grid and button panel shared by the A4 composers, and handles a slot's search
 * button. The constructor sets up the root layout. criarSlot then appends slots, and the order of
 * its calls fixes their numbers. criarBotoes must come last so that its panel lands under the
 * grid. After a search, the slot's key is checked against the product list, which is reread when
 * needed, and the subclass's SaidaLookup runs.
 */
#include "a4/CompositorA4.h"

#include "dialogs/ListaSlot.h"
#include "dialogs/LookupProduto.h"
#include "dialogs/TFPesquisaProdutoEtiqueta.h"
#include "jobs/AvisoEnvio.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

QString TextoOuVazio(bool preenchido, const QString& texto)
{
    return preenchido ? texto : QString();
}

TFCompositorA4::TFCompositorA4(const QString& sqlLista, const QString& tela, QWidget* parent)
    : TFSeletorProdutos(sqlLista, parent), m_tela(tela)
{
    auto* raiz = new QVBoxLayout(this);
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    m_gradeSlots = new QGridLayout(painel);
    // Stretch 1 gives the slot panel the extra height. The button panel is added to this same
    // layout later.
    raiz->addWidget(painel, 1);
}

QGroupBox* TFCompositorA4::criarSlot(const NomesSlotA4& nomes, int linha, int coluna)
{
    // The number comes from the slots already registered, so the nth call makes slot n whatever
    // its component names are. The search lambda keeps this number.
    const int numero = quantidadeSlots() + 1;
    auto* grupo = new QGroupBox(QStringLiteral(" Produto %1 ").arg(numero), this);
    grupo->setObjectName(QLatin1String(nomes.grupo));
    auto* grade = new QGridLayout(grupo);
    grade->addWidget(new QLabel(QStringLiteral("Codígo"), grupo), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Descrição"), grupo), 0, 1);
    auto* codigo = new QLineEdit(grupo);
    codigo->setObjectName(QLatin1String(nomes.codigo));
    codigo->setFixedWidth(50);
    auto* lookup = new LookupProduto(grupo);
    lookup->setObjectName(QLatin1String(nomes.lookup));
    lookup->setMinimumWidth(200);
    auto* pesquisa = new QToolButton(grupo);
    pesquisa->setObjectName(QLatin1String(nomes.pesquisa));
    pesquisa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    pesquisa->setFocusPolicy(Qt::ClickFocus); // no tab stop
    pesquisa->setFixedSize(23, 23);
    grade->addWidget(codigo, 1, 0);
    grade->addWidget(lookup, 1, 1);
    grade->addWidget(pesquisa, 1, 2);
    m_gradeSlots->addWidget(grupo, linha, coluna);
    // The slot, its group and its button are stored in the same order, so index n-1 in grupoDoSlot
    // and pesquisaDoSlot matches slot number n.
    adicionarSlot(codigo, lookup);
    m_grupos.push_back(grupo);
    m_pesquisas.push_back(pesquisa);
    vcl::connect(pesquisa, &QToolButton::clicked, this, [this, numero] { Pesquisar(numero); });
    return grupo;
}

void TFCompositorA4::criarBotoes()
{
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnl2"));
    auto* linha = new QHBoxLayout(painel);
    btnBtn_QtdEtOk = new QPushButton(QStringLiteral("OK"), painel);
    btnBtn_QtdEtOk->setObjectName(QStringLiteral("btnBtn_QtdEtOk"));
    btnBtn_QtdEtOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    btnBtn_QtdCancel = new QPushButton(QStringLiteral("Cancelar"), painel);
    btnBtn_QtdCancel->setObjectName(QStringLiteral("btnBtn_QtdCancel"));
    btnBtn_QtdCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QPushButton* b : {btnBtn_QtdEtOk, btnBtn_QtdCancel}) {
        b->setAutoDefault(false); // Enter moves between fields; it never presses OK by itself
        b->setDefault(false);
    }
    linha->addStretch();
    linha->addWidget(btnBtn_QtdEtOk);
    linha->addWidget(btnBtn_QtdCancel);
    linha->addStretch();
    // layout() is the QVBoxLayout made in the constructor, so this panel goes below the slots.
    layout()->addWidget(painel);
}

void TFCompositorA4::Pesquisar(int numero)
{
    SlotProduto& slot = slotProduto(numero);
    struct AoFim {
        TFCompositorA4* eu;
        SlotProduto& slot;
        // The destructor runs when Pesquisar leaves: after the key checks below, and also when the
        // search throws. So the lookup exit and the focus always follow.
        ~AoFim()
        {
            eu->SaidaLookup(slot);
            slot.codigo()->setFocus();
        }
    } aoFim{this, slot};
    PesquisarProduto(m_tela, QStringLiteral("produto%1").arg(numero), this);
    // A chosen product that is missing even from the reread list empties the slot. A product that
    // is found gets its own key set again, since the list may have been reopened.
    if (slot.preenchido() && !garantirNaLista(slot.codproduto()))
        slot.definirChave(QVariant());
    else if (slot.preenchido())
        slot.definirChave(slot.chave());
}

bool TFCompositorA4::garantirNaLista(int codproduto)
{
    // Slot 1's lookup is asked because every slot looks up the composer's one product list.
    if (slotProduto(1).lista()->linhaDaChave(codproduto) >= 0)
        return true;
    QListaProdutos->close();
    // Closing and opening QListaProdutos rereads it. The result is false when the code is still
    // absent after that.
    QListaProdutos->open();
    return slotProduto(1).lista()->linhaDaChave(codproduto) >= 0;
}

double TFCompositorA4::numeroDoSlot(const SlotProduto& slot, const QString& campo) const
{
    const QVariant v = slot.campoAtual(campo);
    return v.isNull() ? 0.0 : v.toDouble();
}

void TFCompositorA4::AvisarFolhasEnviadas(int folhas, int etiquetasPorFolha, const QString& impressora)
{
    if (folhas <= 0)
        return;
    ResumoEnvio resumo;
    resumo.impressora = impressora;
    // The label total is the sheets times the labels per sheet, so 2 sheets of 22 report 44.
    resumo.enviar(folhas * etiquetasPorFolha, folhas);
    AvisarEnvio(resumo);
}

QString TFCompositorA4::textoDoSlot(const SlotProduto& slot, const QString& campo) const
{
    return slot.campoAtual(campo).toString();
}
