/*
 * A data-aware table view. ModeloGradeC takes its column titles and bold fonts from the grid, and
 * DelegadoGradeC sends every cell's painting to DesenharCelula and reports errors from writing
 * edits. The grid keeps the dataset's cursor and the view's current cell in step both ways. It
 * keeps titles, bold flags and widths by lower-case field name, so they survive model resets. A
 * title click sorts either in memory through the dataset's index field names or, with a pager, by
 * reopening the pager's list with a new ORDER BY. A left-button release toggles Boolean marker
 * fields.
 */
#include "controls/TDBGridC.h"

#include "controls/SqlPaginacao.h"
#include "controls/TDBLookupComboBoxC.h"
#include "controls/TPaginacao.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Application.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

namespace {

// Appended to the sorted column's title; LimparTitulos strips them with LegendaSemSetas before the
// next sort.
const QString SetaAcima = QStringLiteral(" ↑");
const QString SetaAbaixo = QStringLiteral(" ↓");

// The dataset model with the titles the grid gives its columns (arrow, bold).
class ModeloGradeC : public db::DatasetModel {
public:
    ModeloGradeC(db::Query* query, TDBGridC* grade) : db::DatasetModel(query, grade), m_grade(grade) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal sections inside the model's columns get the grid's title; every other
        // section and role goes to the base model.
        if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
            if (role == Qt::DisplayRole)
                return m_grade->tituloDaColuna(section);
            // The font role is answered only for bold columns; other columns keep the base model's
            // answer.
            if (role == Qt::FontRole && m_grade->tituloNegrito(section)) {
                QFont fonte = m_grade->horizontalHeader()->font();
                fonte.setBold(true);
                return fonte;
            }
        }
        return db::DatasetModel::headerData(section, orientation, role);
    }

    // Called after each title or bold change so the header repaints every section; with no columns
    // it signals nothing.
    void titulosMudaram()
    {
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

private:
    TDBGridC* m_grade;
};

// Every cell is drawn by the grid (zebra, selection, markers, the form's own drawing).
class DelegadoGradeC : public QStyledItemDelegate {
public:
    explicit DelegadoGradeC(TDBGridC* grade) : QStyledItemDelegate(grade), m_grade(grade) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The form's drawing handler gets these flags, built from the view's style state.
        TGridDrawState estado;
        if (option.state & QStyle::State_Selected)
            estado |= TGridDrawStateItem::gdSelected;
        if (option.state & QStyle::State_HasFocus)
            estado |= TGridDrawStateItem::gdFocused;
        // Save and restore keep pen, font or brush changes made for one cell out of the next.
        painter->save();
        m_grade->DesenharCelula(painter, option.rect, index, estado);
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A marker is changed by a click, never typed.
        if (m_grade->colunaMarcadora(index.column()))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Called by the view when the user's edit ends: what writing the value throws is shown here. The value is
    // handed over here, as the base class would, so a failure never unwinds through Qt's frames.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The editor's user property, such as a QLineEdit's text, is the value written; an editor
        // without one falls back to the base class.
        const QMetaProperty valor = editor->metaObject()->userProperty();
        if (!valor.isValid()) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        try {
            model->setData(index, valor.read(editor), Qt::EditRole);
        } catch (...) {
            vcl::handleException();
        }
    }

private:
    TDBGridC* m_grade;
};

} // namespace

// ---- TColumn -----------------------------------------------------------------------------------------------

bool TColumn::isValid() const
{
    // A column handle holds only the grid and an index, so it stays valid as long as the index is
    // below the current column count, even if a reopen puts another field there.
    return m_grid && m_index >= 0 && m_index < m_grid->ColumnCount();
}

db::Field TColumn::Field() const
{
    return isValid() && m_grid->Modelo() ? m_grid->Modelo()->fieldAt(m_index) : db::Field();
}

QString TColumn::FieldName() const
{
    const db::Field f = Field();
    return f.isValid() ? f.name() : QString();
}

QString TColumn::TitleCaption() const
{
    return isValid() ? m_grid->tituloDaColuna(m_index) : QString();
}

void TColumn::setTitleCaption(const QString& caption) const
{
    if (isValid())
        m_grid->setTitulo(m_index, caption);
}

bool TColumn::TitleBold() const
{
    return isValid() && m_grid->tituloNegrito(m_index);
}

void TColumn::setTitleBold(bool bold) const
{
    if (isValid())
        m_grid->setNegrito(m_index, bold);
}

void TGridCanvas::FillRect(const QRect& rect) const
{
    // The canvas has a painter only during DesenharCelula, so outside a paint this does nothing.
    if (Painter)
        Painter->fillRect(rect, BrushColor);
}

// ---- TDBGridC ----------------------------------------------------------------------------------------------

TDBGridC::TDBGridC(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new DelegadoGradeC(this));
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // No double-click trigger: editing starts only from a key press.
    setReadOnly(false);
    verticalHeader()->setVisible(false);
    // Rows are the font height plus 4 pixels, never under 18: a 16-pixel font gives 20, a 12-pixel
    // font gives 18.
    verticalHeader()->setDefaultSectionSize(qMax(fontMetrics().height() + 4, 18));
    horizontalHeader()->setSectionsClickable(true);
    // Only the sorted title is bold; Qt would also embolden the title of the current column.
    horizontalHeader()->setHighlightSections(false);
    vcl::connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGridC::TitleClick);
    // Once the widths follow the contents, a width a form or the user sets later is kept as well.
    vcl::connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
        // Resizes made by ReaplicarLarguras are ignored. While the map is empty (widths never
        // fitted or ensured), default widths are not recorded either.
        if (m_reaplicando || m_largurasAjustadas.isEmpty() || !m_modelo)
            return;
        const db::Field f = m_modelo->fieldAt(coluna);
        if (f.isValid())
            m_largurasAjustadas.insert(f.name().toLower(), largura);
    });
}

TDBGridC::~TDBGridC() = default;

db::Query* TDBGridC::DataSource() const
{
    return m_modelo ? m_modelo->query() : nullptr;
}

void TDBGridC::setDataSource(db::Query* dataSet)
{
    // The same dataset again keeps the model, selection and widths as they are.
    if (DataSource() == dataSet)
        return;
    db::DatasetModel* antigo = m_modelo;
    QItemSelectionModel* antigaSelecao = selectionModel();
    m_modelo = dataSet ? new ModeloGradeC(dataSet, this) : nullptr;
    setModel(m_modelo);
    // The view leaves the old selection model to its owner.
    delete antigaSelecao;
    // Deleted only after setModel, when the view no longer refers to it.
    delete antigo;
    if (!m_modelo)
        return;
    // The current row of the grid is the dataset's cursor, both ways. The model's signals are the program's
    // own (the dataset moved or was read again): a failure goes back to whoever moved or read it.
    connect(m_modelo, &db::DatasetModel::currentRowChanged, this, &TDBGridC::SincronizarLinha);
    connect(m_modelo, &QAbstractItemModel::modelReset, this, &TDBGridC::SincronizarLinha);
    // After the header's own reset (connected by setModel), which gives every column the default width again.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, &TDBGridC::ReaplicarLarguras);
    // Widths are forgotten with the old dataset. Titles and bold flags are not: they stay keyed by
    // field name and apply to a field of the same name.
    m_largurasAjustadas.clear();
    // Remembers the column for SincronizarLinha and moves the dataset's cursor to the clicked row.
    // This is skipped while SincronizarLinha itself moves the cell, which would otherwise feed
    // back.
    vcl::connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& atual) {
        if (atual.isValid())
            m_ultimaColuna = atual.column();
        if (!m_sincronizando && m_modelo && atual.isValid() && atual.row() != m_modelo->currentRow())
            m_modelo->setCurrentRow(atual.row());
    });
    // Puts the view on the dataset's current row at once.
    SincronizarLinha();
}

void TDBGridC::SincronizarLinha()
{
    if (!m_modelo || !selectionModel())
        return;
    const int linha = m_modelo->currentRow();
    // A cursor outside the rows, such as -1 on an empty dataset, leaves the view as it is.
    if (linha < 0 || linha >= m_modelo->rowCount())
        return;
    const QModelIndex atual = currentIndex();
    // Already on that row: the user's column is kept and no currentChanged is raised.
    if (atual.isValid() && atual.row() == linha)
        return;
    // A reset (sort, reopen) loses the view's current cell: the column the user was in stays.
    int coluna = atual.isValid() ? atual.column() : m_ultimaColuna;
    if (coluna < 0 || coluna >= m_modelo->columnCount())
        coluna = 0;
    m_sincronizando = true;
    // Selects only the new cell, or its whole row when the grid selects rows.
    QItemSelectionModel::SelectionFlags modo = QItemSelectionModel::ClearAndSelect;
    if (selectionBehavior() == QAbstractItemView::SelectRows)
        modo |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(m_modelo->index(linha, coluna), modo);
    m_sincronizando = false;
}

TDBLookupComboBoxC* TDBGridC::_09DBLookupOrdenacao() const
{
    return m_lookupOrdenacao;
}
void TDBGridC::set_09DBLookupOrdenacao(TDBLookupComboBoxC* combo)
{
    m_lookupOrdenacao = combo;
}
TPaginacao* TDBGridC::_Paginacao() const
{
    return m_paginacao;
}
void TDBGridC::set_Paginacao(TPaginacao* paginacao)
{
    m_paginacao = paginacao;
}

void TDBGridC::set_10UsaCampoMarcador(bool value)
{
    m_usaCampoMarcador = value;
    viewport()->update();
}

void TDBGridC::set_11CampoMarcador(const QString& value)
{
    m_campoMarcador = value;
    viewport()->update();
}

void TDBGridC::set_12ImgTrue(QLabel* image)
{
    m_imgTrue = image;
    viewport()->update();
}

void TDBGridC::set_13ImgFalse(QLabel* image)
{
    m_imgFalse = image;
    viewport()->update();
}

void TDBGridC::setReadOnly(bool value)
{
    m_readOnly = value;
    setEditTriggers(value ? QAbstractItemView::NoEditTriggers
                          : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

int TDBGridC::ColumnCount() const
{
    return m_modelo ? m_modelo->columnCount() : 0;
}

// -1 when the view has no current cell.
int TDBGridC::SelectedIndex() const
{
    const QModelIndex atual = currentIndex();
    return atual.isValid() ? atual.column() : -1;
}

db::Field TDBGridC::SelectedField() const
{
    const int coluna = SelectedIndex();
    return coluna >= 0 && m_modelo ? m_modelo->fieldAt(coluna) : db::Field();
}

// ---- Titles ------------------------------------------------------------------------------------------------

QString TDBGridC::chaveTitulo(int coluna) const
{
    const db::Field f = m_modelo ? m_modelo->fieldAt(coluna) : db::Field();
    return f.isValid() ? f.name().toLower() : QString();
}

QString TDBGridC::tituloDaColuna(int coluna) const
{
    const db::Field f = m_modelo ? m_modelo->fieldAt(coluna) : db::Field();
    if (!f.isValid())
        return {};
    // The form's title if one was set, else the field's display label.
    return m_titulos.value(f.name().toLower(), f.displayLabel());
}

bool TDBGridC::tituloNegrito(int coluna) const
{
    return m_negritos.value(chaveTitulo(coluna), false);
}

void TDBGridC::setTitulo(int coluna, const QString& caption)
{
    const db::Field f = m_modelo ? m_modelo->fieldAt(coluna) : db::Field();
    if (!f.isValid())
        return;
    // A caption equal to the field's own label removes the entry, so the map holds only
    // differences. LimparTitulos restoring "Nome" for a field labelled "Nome" empties its entry.
    if (caption == f.displayLabel())
        m_titulos.remove(f.name().toLower());
    else
        m_titulos.insert(f.name().toLower(), caption);
    // A valid field means a model exists, and setDataSource only ever creates ModeloGradeC, so the
    // cast holds.
    static_cast<ModeloGradeC*>(m_modelo)->titulosMudaram();
}

void TDBGridC::setNegrito(int coluna, bool bold)
{
    const QString chave = chaveTitulo(coluna);
    if (chave.isEmpty())
        return;
    if (bold)
        m_negritos.insert(chave, true);
    else
        m_negritos.remove(chave);
    // A non-empty key comes only from a model, which is always a ModeloGradeC.
    static_cast<ModeloGradeC*>(m_modelo)->titulosMudaram();
}

void TDBGridC::LimparTitulos()
{
    // Each column loses its bold font and has the arrows stripped from its current title, whether
    // the title is the form's or the field's label.
    for (int i = 0; i < ColumnCount(); ++i) {
        const TColumn coluna(this, i);
        coluna.setTitleBold(false);
        coluna.setTitleCaption(paginacao::LegendaSemSetas(coluna.TitleCaption()));
    }
}

// ---- Column widths -----------------------------------------------------------------------------------------

void TDBGridC::AjustarColunasAoConteudo(int maximoCaracteres)
{
    if (!m_modelo)
        return;
    // The first rows stand for the rest: measuring a whole long list would slow down every opening.
    constexpr int linhasMedidas = 500;
    const QFontMetrics medidas(font());
    // The cap is characters times the average character width: 40 characters at 7 pixels gives 280
    // pixels. Zero or less counts as one character.
    const int limite = qMax(1, maximoCaracteres) * medidas.averageCharWidth();
    const int linhas = qMin(m_modelo->rowCount(), linhasMedidas);
    QHeaderView* titulos = horizontalHeader();
    for (int c = 0; c < m_modelo->columnCount(); ++c) {
        if (isColumnHidden(c) || colunaMarcadora(c))
            continue;
        // Starts from the header's hint, so the title itself fits.
        int largura = titulos->sectionSizeHint(c);
        for (int l = 0; l < linhas; ++l) {
            const QString texto = m_modelo->index(l, c).data(Qt::DisplayRole).toString();
            // The cell's text has 2 pixels each side and the grid line.
            largura = qMax(largura, medidas.horizontalAdvance(texto) + 6);
        }
        largura = qMin(largura, limite);
        titulos->resizeSection(c, largura);
        // Recorded by field name so ReaplicarLarguras can restore it after a reset. This also
        // starts the recording of later manual resizes.
        const db::Field f = m_modelo->fieldAt(c);
        if (f.isValid())
            m_largurasAjustadas.insert(f.name().toLower(), largura);
    }
}

void TDBGridC::GarantirLarguraColuna(const QString& Campo, const QString& Exemplo)
{
    const int coluna = m_modelo ? m_modelo->columnOf(Campo) : -1;
    if (coluna < 0)
        return;
    // Only widens, with the same 6-pixel allowance as AjustarColunasAoConteudo.
    const int largura = fontMetrics().horizontalAdvance(Exemplo) + 6;
    if (horizontalHeader()->sectionSize(coluna) < largura)
        horizontalHeader()->resizeSection(coluna, largura);
    // The lookup inserts 0 for a field not yet stored, so the stored width becomes at least the
    // column's present size, and the map stops being empty.
    int& guardada = m_largurasAjustadas[Campo.toLower()];
    guardada = qMax(guardada, horizontalHeader()->sectionSize(coluna));
}

void TDBGridC::ReaplicarLarguras()
{
    if (!m_modelo || m_largurasAjustadas.isEmpty())
        return;
    // The flag goes back to false on leaving, even by an exception, and the sectionResized handler
    // ignores these resizes.
    const QScopedValueRollback<bool> reaplicando(m_reaplicando, true);
    for (int c = 0; c < m_modelo->columnCount(); ++c) {
        const db::Field f = m_modelo->fieldAt(c);
        // Columns without a stored width keep the header's default.
        const auto largura = f.isValid() ? m_largurasAjustadas.constFind(f.name().toLower()) : m_largurasAjustadas.cend();
        if (largura != m_largurasAjustadas.cend())
            horizontalHeader()->resizeSection(c, *largura);
    }
}

// ---- Sorting -----------------------------------------------------------------------------------------------

void TDBGridC::TitleClick(int coluna)
{
    if (m_ordenaPorTitulo)
        OrdenarPorColuna(TColumn(this, coluna));
}

void TDBGridC::Ordenar(const QString& Campo)
{
    // Compared in capitals, so case does not matter; the first matching column is sorted, and with
    // no match nothing happens.
    const QString procurado = rtl::ansiUpperCase(Campo);
    for (int i = 0; i < ColumnCount(); ++i) {
        if (rtl::ansiUpperCase(TColumn(this, i).FieldName()) == procurado) {
            OrdenarPorColuna(TColumn(this, i));
            return;
        }
    }
}

void TDBGridC::OrdenarPorColuna(const TColumn& Column)
{
    if (!Column.isValid())
        return;
    // The form's hook runs before the titles are cleared.
    if (_03AntesdeOrdenarLista)
        _03AntesdeOrdenarLista(Column);
    LimparTitulos();
    if (!m_paginacao) {
        db::Query* dataSet = DataSource();
        if (!dataSet)
            return;
        const QString chave = Column.FieldName();
        QString ordem;
        QString seta;
        // Toggles by exact text. With nothing sorted, the first click on "nome" gives "nome ASC"
        // and the down arrow. The second gives "nome DESC" and the up arrow. The third gives ASC
        // again, since "nome DESC" differs from "nome ASC".
        if (dataSet->indexFieldNames() == chave + QStringLiteral(" ASC")) {
            ordem = chave + QStringLiteral(" DESC");
            seta = SetaAcima;
        } else {
            ordem = chave + QStringLiteral(" ASC");
            seta = SetaAbaixo;
        }
        Column.setTitleCaption(Column.TitleCaption() + seta);
        Column.setTitleBold(true);
        // The rows already read are reordered in memory; the statement is not run again.
        dataSet->setIndexFieldNames(ordem);
    } else {
        // The key is the field's origin as the pager's statement names it, so the ORDER BY is
        // valid in that statement.
        const QString chave = m_paginacao->OrigemDoCampo(Column.Field());
        QString ordem;
        QString seta;
        if (m_paginacao->CampoOrdenacao == chave + QStringLiteral(" ASC")) {
            ordem = chave + QStringLiteral(" DESC");
            seta = SetaAcima;
        } else {
            ordem = chave + QStringLiteral(" ASC");
            seta = SetaAbaixo;
        }
        const QString titulo = Column.TitleCaption() + seta;
        Column.setTitleCaption(titulo);
        m_paginacao->TextoCampoOrdenado = titulo;
        m_paginacao->CampoOrdenacao = ordem;
        // A new order starts again from the first page.
        m_paginacao->PaginaAtual = 1;
        m_paginacao->AbrirLista();
        // Bold goes, after the reopen, to the first column whose title equals the new one, found
        // by text rather than by Column's index.
        for (int i = 0; i < ColumnCount(); ++i) {
            if (TColumn(this, i).TitleCaption() == titulo) {
                TColumn(this, i).setTitleBold(true);
                break;
            }
        }
    }
    if (m_lookupOrdenacao)
        m_lookupOrdenacao->setKeyValue(0);
    if (_04DepoisdeOrdenarLista)
        _04DepoisdeOrdenarLista(Column);
}

// ---- Drawing -----------------------------------------------------------------------------------------------

QStringList TDBGridC::camposMarcadores() const
{
    // Split at every comma and not trimmed: "a, b" makes " b", which matches no field.
    return m_campoMarcador.split(QLatin1Char(','));
}

bool TDBGridC::colunaMarcadora(int coluna) const
{
    if (!m_usaCampoMarcador || m_campoMarcador.isEmpty() || !m_modelo)
        return false;
    const db::Field f = m_modelo->fieldAt(coluna);
    // Matched by exact name, case included, against each entry of the comma-separated list.
    return f.isValid() && camposMarcadores().contains(f.name());
}

void TDBGridC::DefaultDrawColumnCell(const QRect& Rect, int DataCol, const TColumn& Column, TGridDrawState State)
{
    Q_UNUSED(Column);
    Q_UNUSED(State);
    QPainter* p = m_canvas.Painter;
    if (!p || !m_modelo)
        return;
    // Tells DesenharCelula that the form's handler drew the default cell itself.
    m_desenhouPadrao = true;
    m_canvas.FillRect(Rect);
    // The row comes from DesenharCelula; outside it there is no painter and nothing is drawn.
    const QModelIndex index = m_modelo->index(m_linhaDesenhada, DataCol);
    const QString texto = index.data(Qt::DisplayRole).toString();
    const auto alinhamento = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    // Two pixels of margin on each side; the text is cut on the right with an ellipsis to fit on
    // one line.
    const QRect area = Rect.adjusted(2, 0, -2, 0);
    p->setFont(m_canvas.Font);
    p->setPen(m_canvas.FontColor);
    p->drawText(area, int(alinhamento | Qt::TextSingleLine),
                QFontMetrics(m_canvas.Font).elidedText(texto, Qt::ElideRight, area.width()));
}

void TDBGridC::DesenharMarcador(const QRect& rect, const QModelIndex& index, const QString& campo)
{
    // DesenharCelula calls this only when both labels are set.
    const QPixmap verdadeiro = m_imgTrue->pixmap();
    const QPixmap falso = m_imgFalse->pixmap();
    // Centred on the true picture's width: 16 pixels in a 60-pixel column gives 22. A narrower
    // column draws at its left edge.
    int deslocamento = (rect.width() - verdadeiro.width()) / 2;
    if (deslocamento < 0)
        deslocamento = 0;
    // The picture replaces the Boolean's text; a null counts as false.
    m_canvas.FillRect(rect);
    const db::Field f = DataSource() ? DataSource()->findField(campo) : db::Field();
    // Read from the drawn row of the dataset, not from its current row.
    const QVariant valor = f.isValid() ? DataSource()->valueAt(index.row(), f.column()) : QVariant();
    const bool marcado = !valor.isNull() && valor.toBool();
    const QPixmap& figura = marcado ? verdadeiro : falso;
    if (!figura.isNull())
        m_canvas.Painter->drawPixmap(rect.left() + deslocamento, rect.top(), figura);
}

void TDBGridC::DesenharCelula(QPainter* painter, const QRect& rect, const QModelIndex& index, TGridDrawState state)
{
    if (!m_modelo)
        return;
    m_canvas.Painter = painter;
    m_canvas.Font = font();
    m_linhaDesenhada = index.row();
    // Selected cells are white on the palette's highlight. The other rows take only their colours
    // here; DefaultDrawColumnCell does the filling.
    if (state & TGridDrawStateItem::gdSelected) {
        m_canvas.FontColor = Qt::white;
        m_canvas.BrushColor = palette().color(QPalette::Active, QPalette::Highlight);
        m_canvas.FillRect(rect);
    } else if ((index.row() + 1) % 2 == 1) {
        // Record numbers count from 1: odd records on light grey, even ones on white.
        m_canvas.FontColor = Qt::black;
        m_canvas.BrushColor = QColor(0xE9, 0xE9, 0xE9);
    } else {
        m_canvas.FontColor = Qt::black;
        m_canvas.BrushColor = Qt::white;
    }
    const TColumn coluna(this, index.column());
    // Kept as a lambda so the same default-plus-marker drawing can be repeated after the form's
    // handler.
    const auto desenhar = [&] {
        DefaultDrawColumnCell(rect, index.column(), coluna, state);
        if (m_usaCampoMarcador && !m_campoMarcador.isEmpty() && m_imgTrue && m_imgFalse) {
            const QString nome = coluna.FieldName();
            for (const QString& campo : camposMarcadores()) {
                if (campo == nome)
                    DesenharMarcador(rect, index, campo);
            }
        }
    };
    desenhar();
    if (_OnDrawColumnCell) {
        // Kept to see whether the form's handler changed the cell's colours.
        const QColor fonte = m_canvas.FontColor;
        const QColor fundo = m_canvas.BrushColor;
        m_desenhouPadrao = false;
        painter->save();
        _OnDrawColumnCell(this, rect, index.column(), coluna, state);
        painter->restore();
        // Colours the form chose for the cell (a product on promotion, say) reach its text even when the
        // form drew nothing itself.
        if (!m_desenhouPadrao && (m_canvas.FontColor != fonte || m_canvas.BrushColor != fundo))
            desenhar();
    }
    // Cleared so that canvas drawing outside a cell paint does nothing.
    m_canvas.Painter = nullptr;
    m_linhaDesenhada = -1;
}

// ---- Markers -----------------------------------------------------------------------------------------------

void TDBGridC::keyPressEvent(QKeyEvent* event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab) {
        QTableView::keyPressEvent(event);
        return;
    }
    const bool voltar = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    // The next visible cell of the row in the direction of the key, in the order the columns are shown.
    const QModelIndex atual = currentIndex();
    bool celulaAlem = false;
    // Ctrl+Tab always leaves the grid. Otherwise the visual positions are walked in the key's
    // direction until a shown column is found.
    if (atual.isValid() && !(event->modifiers() & Qt::ControlModifier)) {
        const QHeaderView* titulos = horizontalHeader();
        const int passo = voltar ? -1 : 1;
        for (int v = titulos->visualIndex(atual.column()) + passo; v >= 0 && v < titulos->count() && !celulaAlem;
             v += passo)
            celulaAlem = !titulos->isSectionHidden(titulos->logicalIndex(v));
    }
    if (celulaAlem) {
        QTableView::keyPressEvent(event);
        return;
    }
    // The window's own tab order, past the grid (the view's own would walk on into the next row).
    QWidget::focusNextPrevChild(!voltar);
    event->accept();
}

void TDBGridC::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class runs first, so the click has already moved the current cell before a marker
    // is toggled.
    QTableView::mouseReleaseEvent(event);
    db::Query* dataSet = DataSource();
    if (m_usaCampoMarcador && !m_campoMarcador.isEmpty() && dataSet && dataSet->isActive() &&
        event->button() == Qt::LeftButton)
        ExecutarMarcador();
    if (_OnMouseUP) {
        const QPoint ponto = event->position().toPoint();
        _OnMouseUP(this, event->button(), event->modifiers(), ponto.x(), ponto.y());
    }
}

void TDBGridC::ExecutarMarcador()
{
    db::Query* dataSet = DataSource();
    const QModelIndex atual = currentIndex();
    if (atual.isValid()) {
        // A valid current index means a model exists.
        const QString nome = m_modelo->fieldAt(atual.column()).name();
        for (const QString& campo : camposMarcadores()) {
            if (campo != nome)
                continue;
            // The cursor moves to the clicked row first, so the value written belongs to that row.
            if (atual.row() != dataSet->currentRow())
                m_modelo->setCurrentRow(atual.row());
            if (dataSet->state() == db::DatasetState::Browse)
                dataSet->edit();
            db::Field f = dataSet->fieldByName(campo);
            // A null counts as unmarked, so it becomes true.
            const bool marcado = !f.isNull() && f.asBoolean();
            f.setValue(!marcado);
        }
    }
    // Also after a release on another column, as the forms expect.
    if (m_applyAposMarcador)
        dataSet->applyUpdates();
    if (_OnDepoisExecutarMarcador)
        _OnDepoisExecutarMarcador();
}

QPixmap TDBGridC::ImagemMarcador(bool marcado)
{
    // A 16 by 16 transparent picture: a grey rounded box filled white, with a green tick when
    // marked.
    QPixmap figura(16, 16);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    if (marcado) {
        QPainterPath visto;
        visto.moveTo(4, 8.5);
        visto.lineTo(7, 11.5);
        visto.lineTo(12.5, 4.5);
        p.setPen(QPen(QColor(0x1E, 0x8C, 0x2E), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(visto);
    }
    return figura;
}
