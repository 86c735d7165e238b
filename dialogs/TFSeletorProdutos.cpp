/*
 * Holds what every product-slot picker shares: slots are built as group boxes or from given
 * widgets, each with its own view of one product list. That list is read afresh on every show.
 * Code and lookup exits are sent to each subclass's handlers, and OK runs three checks in a fixed
 * order before the picker's own action. Closing writes `cancelado` on the main window and, on OK,
 * builds the name of the choice from the chosen products.
 */
#include "dialogs/TFSeletorProdutos.h"

#include "controls/TEnterTabC.h"
#include "dialogs/ListaSlot.h"
#include "dialogs/LookupProduto.h"
#include "dialogs/TFPesquisaProdutoEtiqueta.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExitFilter.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <stdexcept>

TFSeletorProdutos::TFSeletorProdutos(const QString& sqlLista, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // The list starts without a connection; FormShow binds it to the main window's connection on
    // each show.
    QListaProdutos = new db::Query(nullptr, this);
    QListaProdutos->setObjectName(QStringLiteral("QListaProdutos"));
    QListaProdutos->setSql(sqlLista);
}

TFSeletorProdutos::~TFSeletorProdutos() = default;

SlotProduto& TFSeletorProdutos::slotProduto(int numero) const
{
    // Slots are numbered from 1: with 3 slots, 0 or 4 throws `out_of_range`.
    if (numero < 1 || numero > quantidadeSlots())
        throw std::out_of_range("slot inexistente");
    return *m_slots[size_t(numero - 1)];
}

SlotProduto& TFSeletorProdutos::adicionarSlot(QLineEdit* codigo, LookupProduto* lookup, const QString& campoExibido)
{
    // The number is taken before the push, so the first slot is 1 and its view is named
    // "QListaProdutos1".
    const int numero = quantidadeSlots() + 1;
    auto* lista = new ListaSlot(QListaProdutos, QStringLiteral("codproduto"), campoExibido, this);
    lista->setObjectName(QStringLiteral("QListaProdutos%1").arg(numero));
    lookup->setLista(lista);
    m_slots.push_back(std::make_unique<SlotProduto>(numero, codigo, lookup, lista));
    SlotProduto* slot = m_slots.back().get();
    // The lambdas keep a raw pointer to the slot object. `m_slots` owns it through `unique_ptr`,
    // so the object stays put even when the vector grows.
    vcl::connect(vcl::ExitFilter::install(codigo), &vcl::ExitFilter::exited, this, [this, slot] { SaidaCodigo(*slot); });
    vcl::connect(lookup, &LookupProduto::exited, this, [this, slot] { SaidaLookup(*slot); });
    return *slot;
}

TFSeletorProdutos::GrupoSlot TFSeletorProdutos::criarGrupoSlot(int larguraCodigo, int larguraLookup,
                                                               const QStringList& titulosExtras,
                                                               const QString& campoExibido)
{
    // Read before adicionarSlot grows the list, so the group title matches the slot number it is
    // given.
    const int numero = quantidadeSlots() + 1;
    GrupoSlot g;
    g.grupo = new QGroupBox(QStringLiteral(" Produto %1 ").arg(numero), this);
    g.grade = new QGridLayout(g.grupo);
    g.grade->addWidget(new QLabel(QStringLiteral("Codígo"), g.grupo), 0, 0);
    g.grade->addWidget(new QLabel(QStringLiteral("Descrição"), g.grupo), 0, 1);
    for (const QString& titulo : titulosExtras) {
        g.titulosExtras << new QLabel(titulo, g.grupo);
        // The column is counted after the append, so the first extra title lands in column 2 and
        // the second in column 3. Columns 0 and 1 stay with "Codígo" and "Descrição".
        g.grade->addWidget(g.titulosExtras.back(), 0, 1 + int(g.titulosExtras.size()));
    }
    auto* codigo = new QLineEdit(g.grupo);
    codigo->setObjectName(QStringLiteral("edt%1").arg(numero));
    codigo->setFixedWidth(larguraCodigo);
    auto* lookup = new LookupProduto(g.grupo);
    lookup->setObjectName(QStringLiteral("DBLookupComboBox%1").arg(numero));
    lookup->setMinimumWidth(larguraLookup);
    g.grade->addWidget(codigo, 1, 0);
    g.grade->addWidget(lookup, 1, 1);
    g.slot = &adicionarSlot(codigo, lookup, campoExibido);
    return g;
}

void TFSeletorProdutos::PosicionarSlot(QGridLayout& grade, QWidget* slot, int k, int colunas)
{
    // Slot k fills rows first: with 3 columns, slot 5 goes to row 1, column 1, and slot 3 to row
    // 0, column 2.
    grade.addWidget(slot, (k - 1) / colunas, (k - 1) % colunas);
}

QWidget* TFSeletorProdutos::criarPainelOkCancelar(QPushButton*& ok, QPushButton*& cancelar)
{
    auto* painel = new QWidget(this);
    auto* botoes = new QHBoxLayout(painel);
    ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), painel);
    ok->setObjectName(QStringLiteral("btnBtn_QtdEtOk"));
    cancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar"), painel);
    cancelar->setObjectName(QStringLiteral("btnBtn_QtdCancel"));
    // With autoDefault off, neither button turns into the default just by taking focus, so Enter
    // does not press it for that reason.
    for (QPushButton* b : {ok, cancelar})
        b->setAutoDefault(false);
    // Equal stretches on both sides keep the two buttons centred as the panel widens.
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    botoes->addStretch();
    return painel;
}

void TFSeletorProdutos::usarEnterComoTab()
{
    ACBrEnterTab1 = UsarEnterComoTab(this);
}

void TFSeletorProdutos::registrarNaPesquisa(const QString& tela)
{
    DestinoPesquisaProduto destino;
    for (const auto& slot : m_slots) {
        SlotProduto* s = slot.get();
        // Each key is "produto" plus the slot number. The callback keeps a raw slot pointer, which
        // lives as long as the picker owns the slot.
        destino.porSlot.insert(QStringLiteral("produto%1").arg(s->numero()), [s](int codigo) { s->receberPesquisa(codigo); });
    }
    RegistrarTelaPesquisa(tela, this, std::move(destino));
}

void TFSeletorProdutos::showEvent(QShowEvent* event)
{
    // Centred before the base show, so the dialog appears in place without a visible jump.
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    // The cursor waits where typing starts, its text selected: a scan replaces the last job's code and Enter
    // walks the slots, where the focus left on OK by the last job would print its products again unasked. A
    // picker whose showing puts the cursor elsewhere itself keeps that.
    if (QWidget* anterior = focusWidget())
        anterior->clearFocus();
    FormShow();
    // CampoInicial can return null when every slot's code edit is disabled; no focus is set then.
    if (QWidget* campo = focusWidget() ? nullptr : CampoInicial()) {
        campo->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(campo))
            edit->selectAll();
    }
}

QWidget* TFSeletorProdutos::CampoInicial() const
{
    for (const auto& slot : m_slots)
        if (slot->codigo()->isEnabled())
            return slot->codigo();
    // No slot with an enabled code edit: the caller then sets no focus.
    return nullptr;
}

void TFSeletorProdutos::FormShow()
{
    // One reading serves every slot: each sees the products as they are now, through its own filter.
    QListaProdutos->close();
    // Set only when it differs; janela() throws `logic_error` if the main window does not exist.
    if (QListaProdutos->connection() != &janela().ZConnection1)
        QListaProdutos->setConnection(&janela().ZConnection1);
    QListaProdutos->open();
    // Runs after the list is open, so a picker's extras are set against the fresh reading.
    AjustarExtras();
}

void TFSeletorProdutos::ligarOk(QAbstractButton* ok, std::function<void()> proprio)
{
    vcl::connect(ok, &QAbstractButton::clicked, this, [this, proprio = std::move(proprio)] {
        // The checks short-circuit, so only the first failure shows a message. A picker whose
        // products play no part skips all three checks.
        if (!ProdutosContam() || (CodigosDigitadosEncontrados() && ValoresComProduto() && AlgumProdutoEscolhido()))
            proprio();
    });
}

bool TFSeletorProdutos::ValoresComProduto()
{
    for (const auto& slot : m_slots) {
        // A slot is skipped when it is disabled, has a product, or has no typed value. The first
        // slot left over is the one reported.
        if (!slot->codigo()->isEnabled() || slot->codproduto() > 0 || !ValorDigitado(*slot))
            continue;
        vcl::showMessage(QStringLiteral("Produto e/ou quantidade inválida!"));
        slot->codigo()->setFocus();
        return false;
    }
    return true;
}

bool TFSeletorProdutos::AlgumProdutoEscolhido()
{
    QLineEdit* primeiro = nullptr;
    for (const auto& slot : m_slots) {
        // A slot the model leaves out (its code edit disabled) prints nothing; the blank row is no product.
        if (!slot->codigo()->isEnabled())
            continue;
        if (slot->codproduto() > 0)
            return true;
        if (!primeiro)
            primeiro = slot->codigo();
    }
    // Also reached when every slot is disabled; then the message shows and no edit takes focus.
    vcl::showMessage(QStringLiteral("Nenhum produto selecionado! Informe ao menos um produto."));
    if (primeiro)
        primeiro->setFocus();
    return false;
}

bool TFSeletorProdutos::CodigosDigitadosEncontrados()
{
    for (const auto& slot : m_slots) {
        // An empty text means the slot's code was found or never typed.
        const QString digitado = slot->codigoNaoEncontrado();
        if (digitado.isEmpty() || !slot->codigo()->isEnabled())
            continue;
        vcl::showMessage(MensagemNaoEncontrado(*slot));
        slot->codigo()->setFocus();
        return false;
    }
    return true;
}

void TFSeletorProdutos::Confirmar()
{
    // What the labels hold, read before a picker empties its slots on closing.
    QStringList produtos;
    for (const auto& slot : m_slots) {
        // Slots without a product or with a disabled code edit add nothing. A product with an
        // empty description is also left out below.
        if (slot->codproduto() <= 0 || !slot->codigo()->isEnabled())
            continue;
        const QString descricao = slot->campoAtual(QStringLiteral("descricao")).toString().simplified();
        // Repeated descriptions count once: "A", "B", "A" gives "A, B". Four distinct products
        // exceed ProdutosNomeados (3) and fall back to the window title, as does an empty list.
        if (!descricao.isEmpty() && !produtos.contains(descricao))
            produtos << descricao;
    }
    // A few products are named; a sheet of more is named by the picker, as the sheets of the A4 forms are.
    m_nomeDaEscolha = produtos.isEmpty() || produtos.size() > ProdutosNomeados ? windowTitle()
                                                                              : produtos.join(QStringLiteral(", "));
    janela().cancelado = false;
    accept();
}

void TFSeletorProdutos::FecharCancelado()
{
    janela().cancelado = true;
    // Calls the base reject directly; the overridden reject would run Cancelar, which leads back
    // here in a loop.
    QDialog::reject();
}

void TFSeletorProdutos::reject()
{
    // The window's close button and Esc are the Cancel button: a choice left on screen is never taken.
    Cancelar();
}

TFImprimeEtiqueta& TFSeletorProdutos::janela() const
{
    if (!FImprimeEtiqueta)
        throw std::logic_error("a janela principal não existe");
    return *FImprimeEtiqueta;
}

QString TFSeletorProdutos::Modelo()
{
    return ContextoImpressao.ModeloImpressao;
}

QString TFSeletorProdutos::ModeloConfigurado()
{
    return ConfiguracaoTexto(QStringLiteral("modelo"));
}

void TFSeletorProdutos::BuscarPelaConfiguracao(SlotProduto& slot)
{
    const QString texto = slot.codigo()->text();
    if (texto.isEmpty())
        return;
    // The alternative-code setting wins over the barcode setting; only when it is off does the
    // text go to BuscarCodigoDoProduto.
    if (ConfiguracaoLigada(QStringLiteral("utilizarpesquisacodalternativoa")))
        slot.buscarChave(QStringLiteral("codalternativoa"), texto);
    else
        BuscarCodigoDoProduto(slot, texto);
}

void TFSeletorProdutos::BuscarCodigoDoProduto(SlotProduto& slot, const QString& texto, Barras barras)
{
    const bool porBarras = ConfiguracaoLigada(QStringLiteral("pesquisarprodutoporcodigobarra"));
    // With the barcode setting off, `barras` has no effect and the text is matched as a product
    // code.
    if (!porBarras)
        slot.buscarChave(QStringLiteral("codproduto"), texto);
    else if (barras == Barras::Prefixo)
        slot.buscarPrefixoBarras(texto);
    else
        slot.buscarBarrasOuCodigo(texto);
    DizerSeNaoEncontrado(slot, porBarras);
}

void TFSeletorProdutos::DizerSeNaoEncontrado(SlotProduto& slot, bool buscouBarras)
{
    if (slot.codigoNaoEncontrado().isEmpty())
        return;
    slot.explicarNaoEncontrado(
        buscouBarras ? QStringLiteral("Nenhum produto tem esse código de barras nem esse código.")
                     : QStringLiteral("Este campo recebe o código do produto; para ler códigos de barras nele, "
                                      "ligue \"Pesquisar Produto por Código de Barras P/ A4\" na Configuração "
                                      "(aba Geral)."));
    // Shown once the focus has moved on (a focus change hides a tooltip), under the edit where it was typed,
    // until the next key or click.
    QLineEdit* edit = slot.codigo();
    const QString texto = MensagemNaoEncontrado(slot);
    // The edit is the timer's context, so the tooltip is dropped if the edit is destroyed first.
    // The message is built now, from the slot as it is at this point.
    QTimer::singleShot(0, edit, [edit, texto] {
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), texto, edit);
    });
}

QString TFSeletorProdutos::MensagemNaoEncontrado(const SlotProduto& slot)
{
    // For "789", with an explanation, it gives "Produto não encontrado: "789"." followed by a
    // space and the explanation.
    const QString texto = QStringLiteral("Produto não encontrado: \"%1\".").arg(slot.codigoNaoEncontrado());
    const QString explicacao = slot.explicacaoNaoEncontrado();
    return explicacao.isEmpty() ? texto : texto + u' ' + explicacao;
}

void TFSeletorProdutos::AbrirConsulta(db::Query* consulta, int codproduto)
{
    // Closed before the parameter changes, so the reopened reading uses the new product.
    consulta->close();
    consulta->paramByName(QStringLiteral("codproduto")).setValue(codproduto);
    consulta->open();
}

QString TFSeletorProdutos::TextoDaConsulta(db::Query* consulta, const QString& campo)
{
    // Inactive or empty queries give an empty string before any field is read, so a query with no
    // row is never asked for a field.
    if (!consulta->isActive() || consulta->isEmpty())
        return QString();
    return consulta->fieldByName(campo).asString();
}
