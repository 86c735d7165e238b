/*
 * The owner gives a query and optional controls; each command sets PaginaAtual and calls
 * AbrirLista. AbrirLista puts back SqlOriginal (captured on its first run), lets the owner fill
 * parameters, makes sure field definitions exist, applies one-shot defaults and checks the sort.
 * It then builds the filtered SQL, counts its rows in a separate statement, adds ORDER BY and
 * LIMIT/OFFSET and opens the page. The page numbers shown on the five buttons are kept in m_tags,
 * written by AtualizarBotoes and read by BtnPgClick.
 */
#include "controls/TPaginacao.h"

#include "controls/SqlPaginacao.h"
#include "platform/db/Query.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Application.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace paginacao;

namespace {

// The chooser's first item, meaning "no single field"; CampoPesquisar starts with the same text.
const QString Todos = QStringLiteral("Todos");

// The designed SQL's parameters (filled by the owner) go to another statement by name.
void copiarParametros(const db::Query& de, db::Query& para)
{
    // Driven by the destination's parameters: a name the source lacks keeps its value, and a null
    // source keeps its type.
    for (db::Param& p : para.params()) {
        if (const db::Param* origem = de.params().find(p.name())) {
            if (origem->isNull())
                p.setNull(origem->type());
            else
                p.setValue(origem->value());
        }
    }
}

} // namespace

TPaginacao::TPaginacao(QObject* owner) : QObject(owner)
{
    // One slot per button 1..5; a tag of 0 means the button shows no page.
    for (int i = 0; i < 5; ++i) {
        m_botoes.append(nullptr);
        m_tags.append(0);
        m_conexoesBotoes.append(QMetaObject::Connection());
    }
}

TPaginacao::~TPaginacao() = default;

void TPaginacao::setCbCampoPesquisa(QComboBox* combo)
{
    // The previous combo no longer drives this pager.
    if (m_cbCampo)
        disconnect(m_cbCampo, nullptr, this, nullptr);
    m_cbCampo = combo;
    if (!combo)
        return;
    // activated fires only on a user choice, so the setCurrentIndex below does not run
    // CbCampoPesquisaChange.
    vcl::connect(combo, &QComboBox::activated, this, [this] { CbCampoPesquisaChange(); });
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void TPaginacao::setCbOperadorPesquisa(QComboBox* combo)
{
    if (m_cbOperador)
        disconnect(m_cbOperador, nullptr, this, nullptr);
    m_cbOperador = combo;
    if (!combo)
        return;
    vcl::connect(combo, &QComboBox::activated, this, [this] { CbOperadorPesquisaChange(); });
    // Filled only by CbCampoPesquisaChange once a field is chosen.
    combo->clear();
    combo->setEditText(QString());
    combo->setEnabled(false);
}

void TPaginacao::setEdtPesquisa(QLineEdit* edit)
{
    m_edtPesquisa = edit;
    if (edit && !rtl::trim(m_fundoEdtPesquisa).isEmpty())
        MostrarFundo();
}

void TPaginacao::setCbLimit(QComboBox* combo)
{
    if (m_cbLimit)
        disconnect(m_cbLimit, nullptr, this, nullptr);
    m_cbLimit = combo;
    // Any change of the page-size control starts again at page 1.
    PaginaAtual = 1;
    if (!combo)
        return;
    vcl::connect(combo, &QComboBox::activated, this, [this] { CbLimitChange(); });
    // A typed page size takes effect when editing ends, not on each keystroke.
    if (combo->isEditable() && combo->lineEdit())
        vcl::connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] { CbLimitChange(); });
}

QAbstractButton* TPaginacao::BtnPg(int numero) const
{
    // Out of range gives nullptr, and so does a button that has been destroyed, since the list
    // holds QPointers.
    return numero >= 1 && numero <= 5 ? m_botoes.at(numero - 1).data() : nullptr;
}

void TPaginacao::setBtnPg(int numero, QAbstractButton* botao)
{
    if (numero < 1 || numero > 5)
        return;
    // Drops the old button's click connection; an empty Connection is simply ignored.
    disconnect(m_conexoesBotoes[numero - 1]);
    m_botoes[numero - 1] = botao;
    if (botao)
        m_conexoesBotoes[numero - 1] =
            vcl::connect(botao, &QAbstractButton::clicked, this, [this, numero] { BtnPgClick(numero); });
}

void TPaginacao::setFundoEdtPesquisa(const QString& texto)
{
    m_fundoEdtPesquisa = texto;
    if (m_edtPesquisa && !rtl::trim(texto).isEmpty())
        MostrarFundo();
}

void TPaginacao::MostrarFundo()
{
    // Qt's placeholder stays visible while the empty edit has the focus, as the cue banner did.
    if (m_edtPesquisa)
        m_edtPesquisa->setPlaceholderText(m_fundoEdtPesquisa);
}

int TPaginacao::ItensPorPagina() const
{
    // With the default 0 and the combo showing "50", 50 rows per page; with "abc" or "0", 25.
    int itens = ItensPorPaginaDefault > 0 ? ItensPorPaginaDefault : 25;
    if (m_cbLimit) {
        int digitado = 0;
        // A page size of 0 or less would divide by zero: the default stands in for it.
        if (rtl::tryStrToInt(m_cbLimit->currentText(), digitado) && digitado > 0)
            itens = digitado;
    }
    return itens;
}

void TPaginacao::DefinirOrigem(const QString& campo, const QString& origem)
{
    // Keys are lower-cased so the lookup ignores case; a second call for the same field replaces
    // the first.
    m_origens.insert(campo.toLower(), origem);
}

QString TPaginacao::OrigemDoCampo(const db::Field& campo) const
{
    const auto it = m_origens.constFind(campo.name().toLower());
    // A field without a defined origin uses its own origin.
    return it != m_origens.constEnd() ? *it : campo.origin();
}

QString TPaginacao::LegendaDoCampo(const db::Field& campo)
{
    return LegendaSemSetas(campo.displayLabel());
}

// ---- Commands ----------------------------------------------------------------------------------------------

void TPaginacao::AdicionaPesquisa()
{
    // Without a search edit, the search text is empty, so nothing is filtered.
    TextoPesquisar = m_edtPesquisa ? m_edtPesquisa->text() : QString();
    PaginaAtual = 1;
    AbrirLista();
}

void TPaginacao::Ir_Primeira()
{
    PaginaAtual = 1;
    AbrirLista();
}

void TPaginacao::Ir_Anterior()
{
    // Never below page 1.
    PaginaAtual = PaginaAtual > 1 ? PaginaAtual - 1 : 1;
    AbrirLista();
}

void TPaginacao::Ir_Proxima()
{
    // With PaginaAtual 3 of 3, the page stays 3; before the first page PaginaTotal is 0, and
    // AbrirLista raises that to 1.
    PaginaAtual = PaginaAtual < PaginaTotal ? PaginaAtual + 1 : PaginaTotal;
    AbrirLista();
}

void TPaginacao::Ir_Ultima()
{
    // The same before the first page: 0 becomes page 1 in AbrirLista.
    PaginaAtual = PaginaTotal;
    AbrirLista();
}

void TPaginacao::RestoreSqlQuery()
{
    // Only when a designed SQL was captured by an earlier AbrirLista.
    if (m_query && !SqlOriginal.isEmpty())
        m_query->setSql(SqlOriginal);
}

void TPaginacao::CbLimitChange()
{
    PaginaAtual = 1;
    AbrirLista();
}

void TPaginacao::BtnPgClick(int numero)
{
    // A blank button's tag is 0, which AbrirLista turns into page 1.
    PaginaAtual = m_tags.at(numero - 1);
    AbrirLista();
}

void TPaginacao::GarantirCampos()
{
    // The fields are needed before the first page (the order, the search): a statement that was never
    // opened is described by the server without fetching a row.
    if (m_query->fieldCount() > 0)
        return;
    const QString designado = m_query->sql();
    // Without ORDER BY and with limit 0, the open returns no rows, only the field definitions.
    m_query->setSql(QStringLiteral("select * from ( ") + SemOrderBy(designado) + QStringLiteral(" ) as q0 limit 0"));
    try {
        m_query->open();
    } catch (...) {
        // On failure the designed SQL is put back before the error goes on, so the next page still
        // starts from it.
        m_query->setSql(designado);
        throw;
    }
    m_query->setSql(designado);
}

void TPaginacao::AbrirLista()
{
    if (!m_query)
        return;
    if (PaginaAtual < 1)
        PaginaAtual = 1;

    // Every page is built from the designed SQL.
    m_query->close();
    // The first call captures the designed SQL; later calls put it back, because the previous page
    // left filtered and limited SQL in the query.
    if (rtl::trim(SqlOriginal).isEmpty())
        SqlOriginal = m_query->sql();
    else
        m_query->setSql(SqlOriginal);
    // After the SQL is restored and before fields and count, so both see the owner's values.
    if (PreencherParametros)
        PreencherParametros();
    GarantirCampos();

    // Defaults before the check, so a default sort is validated like any other.
    AplicarPadroes();
    ValidarOrdenacao();

    // The search filter.
    if (m_cbCampo)
        CampoPesquisar = m_cbCampo->currentText();
    if (m_cbOperador)
        OperadorPesquisa = m_cbOperador->isEnabled() ? m_cbOperador->currentText() : QString();
    QList<CampoPesquisa> campos;
    for (const db::Field& f : m_query->fields())
        campos.append({LegendaDoCampo(f), OrigemDoCampo(f), f.type(), f.visible()});
    const Filtro filtro = MontarFiltro(campos, TextoPesquisar, CampoPesquisar, OperadorPesquisa);
    const QString sqlFiltrado = AplicarFiltro(SqlOriginal, filtro.texto);
    // An unchanged text is not assigned again, so the statement keeps the values
    // PreencherParametros put in.
    if (sqlFiltrado != m_query->sql())
        m_query->setSql(sqlFiltrado);
    // The filter's search terms are bound by name, never pasted into the SQL.
    for (const auto& [nome, valor] : filtro.parametros)
        m_query->paramByName(nome).setValue(valor);

    // Counted on the filtered SQL before ORDER BY and LIMIT are added, so the total covers every
    // page.
    Contar(sqlFiltrado);

    const int itens = ItensPorPagina();
    // Page 3 with 25 rows per page gives OFFSET (3 - 1) * 25 = 50, so rows 51 to 75.
    m_query->setSql(DefinirOrderBy(sqlFiltrado, CampoOrdenacao) +
                    QStringLiteral("\n   LIMIT :itenspagina OFFSET( :pagina - 1) * :itenspagina   "));
    m_query->paramByName(QStringLiteral("pagina")).setInteger(PaginaAtual);
    m_query->paramByName(QStringLiteral("itenspagina")).setInteger(itens);
    m_query->open();

    // Derived from the count just taken, so the page total and row range match the current filter.
    const Figuras figuras = CalcularFiguras(TotalRegistros, PaginaAtual, itens);
    PaginaTotal = figuras.paginaTotal;
    RegistroInicial = figuras.registroInicial;
    RegistroFinal = figuras.registroFinal;
    TextoTotalRegistros = paginacao::TextoTotalRegistros(RegistroInicial, RegistroFinal, TotalRegistros);
    TextoTotalPagina = paginacao::TextoTotalPagina(PaginaAtual, PaginaTotal);
    if (m_lbRegistros)
        m_lbRegistros->setText(TextoTotalRegistros);
    if (m_lbPagina)
        m_lbPagina->setText(TextoTotalPagina);

    // Buttons first, then the field chooser is refreshed, then the owner's callback runs.
    AtualizarBotoes();
    PreencherCampos();
    if (DepoisAbrirLista)
        DepoisAbrirLista();
}

void TPaginacao::Contar(const QString& sqlFiltrado)
{
    // Without a connection no count is made and TotalRegistros keeps its previous value.
    if (!m_query->connection())
        return;
    db::Query contagem(m_query->connection());
    contagem.setSql(QStringLiteral("select count(*) as totalregistros from ( ") + SemOrderBy(sqlFiltrado) +
                    QStringLiteral(" ) as q1"));
    // The count sees the same parameter values as the page.
    copiarParametros(*m_query, contagem);
    contagem.open();
    TotalRegistros = int(contagem.fieldByName(QStringLiteral("totalregistros")).asInteger());
}

void TPaginacao::AplicarPadroes()
{
    // Each default is cleared after this run even when there is no combo to apply it to.
    if (!rtl::trim(CampoPesquisaPadrao).isEmpty()) {
        if (m_cbCampo) {
            if (m_cbCampo->count() <= 1)
                PreencherCampos();
            const QString padrao = rtl::trim(CampoPesquisaPadrao);
            const int indice = m_cbCampo->findText(padrao, Qt::MatchExactly);
            m_cbCampo->setCurrentIndex(indice >= 0 ? indice : 0);
            // Compares against the untrimmed default: " Nome" finds "Nome", but "Nome" differs
            // from " Nome", so the chooser falls back to item 0.
            if (m_cbCampo->currentText() != CampoPesquisaPadrao)
                m_cbCampo->setCurrentIndex(0);
            // Called directly because setCurrentIndex does not emit activated.
            CbCampoPesquisaChange();
        }
        CampoPesquisaPadrao.clear();
    }
    if (!rtl::trim(OperadorPadrao).isEmpty()) {
        if (m_cbOperador && m_cbOperador->count() > 0) {
            const int indice = m_cbOperador->findText(rtl::trim(OperadorPadrao), Qt::MatchExactly);
            m_cbOperador->setCurrentIndex(indice >= 0 ? indice : 0);
            if (m_cbOperador->currentText() != OperadorPadrao)
                m_cbOperador->setCurrentIndex(0);
            CbOperadorPesquisaChange();
        }
        OperadorPadrao.clear();
    }
    if (!rtl::trim(OrdenacaoPadrao).isEmpty()) {
        // If several fields share the origin, the caption of the last one is kept.
        CampoOrdenacao = OrdenacaoPadrao;
        const QString origem = SepararOrdenacao(OrdenacaoPadrao).first;
        for (const db::Field& f : m_query->fields()) {
            if (OrigemDoCampo(f) == origem)
                TextoCampoOrdenado = f.displayLabel();
        }
        OrdenacaoPadrao.clear();
    }
}

void TPaginacao::ValidarOrdenacao()
{
    // Only an origin of the query's own fields, with its direction, reaches the ORDER BY.
    if (!rtl::trim(CampoOrdenacao).isEmpty()) {
        const auto [origem, direcao] = SepararOrdenacao(CampoOrdenacao);
        for (const db::Field& f : m_query->fields()) {
            if (OrigemDoCampo(f) == origem) {
                // Rebuilt from the origin that matched a field, so only that checked origin
                // reaches the ORDER BY.
                CampoOrdenacao = direcao.isEmpty() ? origem : origem + QLatin1Char(' ') + direcao;
                return;
            }
        }
    }
    const QList<db::Field> visiveis = m_query->visibleFields();
    if (visiveis.isEmpty()) {
        // No visible field: order by the first column.
        CampoOrdenacao = QStringLiteral("1");
        return;
    }
    CampoOrdenacao = OrigemDoCampo(visiveis.first());
    TextoCampoOrdenado = visiveis.first().displayLabel();
}

void TPaginacao::AtualizarBotoes()
{
    for (int i = 5; i >= 1; --i) {
        const int n = NumeroBotao(i, PaginaAtual, PaginaTotal);
        // The tag is stored even when the button slot is empty.
        m_tags[i - 1] = n;
        QAbstractButton* botao = BtnPg(i);
        if (!botao)
            continue;
        // The page number is also exposed as the button's "Tag" property.
        botao->setProperty("Tag", n);
        // A slot with no page is shown blank and disabled.
        if (n <= 0) {
            botao->setText(QString());
            botao->setEnabled(false);
        } else {
            botao->setText(QString::number(n));
            botao->setEnabled(true);
        }
        QFont fonte = botao->font();
        // The button of the current page is bold.
        fonte.setBold(n == PaginaAtual);
        botao->setFont(fonte);
    }
}

void TPaginacao::PreencherCampos()
{
    if (!m_cbCampo || !m_query)
        return;
    QString lembrado = m_cbCampo->currentText();
    if (lembrado == Todos || rtl::trim(lembrado).isEmpty())
        lembrado = Todos;
    // Blocks the combo's signals while it is emptied and refilled, so listeners never see the
    // passing states.
    const QSignalBlocker bloqueio(m_cbCampo);
    m_cbCampo->clear();
    m_cbCampo->addItem(Todos);
    for (const db::Field& f : m_query->visibleFields())
        m_cbCampo->addItem(LegendaDoCampo(f));
    const int indice = m_cbCampo->findText(lembrado, Qt::MatchExactly);
    m_cbCampo->setCurrentIndex(indice >= 0 ? indice : 0);
}

void TPaginacao::CbCampoPesquisaChange()
{
    if (m_edtPesquisa) {
        // A new field clears the typed search and CampoPesquisar; AbrirLista reads the field from
        // the combo again.
        m_edtPesquisa->clear();
        CampoPesquisar.clear();
        // Two spaces (blank when trimmed) go straight to MostrarFundo, replacing a "De: … Até: …"
        // hint.
        m_fundoEdtPesquisa = QStringLiteral("  ");
        MostrarFundo();
    }
    if (!m_query || !m_cbOperador)
        return;
    const QSignalBlocker bloqueio(m_cbOperador);
    m_cbOperador->clear();
    m_cbOperador->setEnabled(false);
    const QString escolhido = m_cbCampo ? m_cbCampo->currentText() : CampoPesquisar;
    if (escolhido == Todos)
        return;
    for (const db::Field& f : m_query->fields()) {
        if (LegendaDoCampo(f) != escolhido)
            continue;
        QStringList operadores;
        // Text fields get containment or equality; numbers and dates also get comparisons and a
        // range. Other types leave the combo empty and disabled.
        switch (grupoDoTipo(f.type())) {
        case GrupoCampo::Texto:
            operadores = {QStringLiteral("Contém"), QStringLiteral("Igual")};
            break;
        case GrupoCampo::Numero:
        case GrupoCampo::Data:
            operadores = {QStringLiteral("Igual"), QStringLiteral("Maior"),          QStringLiteral("Maior ou Igual"),
                          QStringLiteral("Menor"), QStringLiteral("Menor ou Igual"), QStringLiteral("Entre")};
            break;
        default:
            break;
        }
        if (!operadores.isEmpty()) {
            m_cbOperador->addItems(operadores);
            m_cbOperador->setEnabled(true);
            m_cbOperador->setCurrentIndex(0);
        }
        // Only the first field whose caption matches is used.
        break;
    }
}

void TPaginacao::CbOperadorPesquisaChange()
{
    if (!m_edtPesquisa)
        return;
    m_edtPesquisa->clear();
    CampoPesquisar.clear();
    const QString campo = m_cbCampo ? m_cbCampo->currentText() : QString();
    // For a field captioned "Data", the hint reads "De: Data Até: Data".
    if (m_cbOperador && m_cbOperador->currentText() == u"Entre")
        m_fundoEdtPesquisa = QStringLiteral("De: ") + campo + QStringLiteral(" Até: ") + campo;
    else
        m_fundoEdtPesquisa = QStringLiteral("  ");
    MostrarFundo();
}
