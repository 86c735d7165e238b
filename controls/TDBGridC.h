// The data grid of the forms: the rows of a dataset in alternating colours (zebra), sorting by a click on a
// column title (an arrow and a bold title show the order), and Boolean marker columns drawn as two pictures
// and toggled by releasing the left button over them. Forms keep their own cell drawing and mouse-up through
// `_OnDrawColumnCell` and `_OnMouseUP`, which the grid calls after its own work.
#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <functional>

class QPainter;
class TDBGridC;
class TDBLookupComboBoxC;
class TPaginacao;

namespace db {
class DatasetModel;
class Field;
class Query;
} // namespace db

// State of a cell being drawn.
enum class TGridDrawStateItem { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// A column of the grid (a visible field of the dataset, in field order) and its title.
class TColumn {
public:
    TColumn() = default;
    TColumn(TDBGridC* grid, int index) : m_grid(grid), m_index(index) {}

    bool isValid() const;
    TDBGridC* Grid() const { return m_grid; }
    int Index() const { return m_index; }
    QString FieldName() const;
    db::Field Field() const;
    // The title: the field's display label unless the grid changed it (a sort arrow).
    QString TitleCaption() const;
    void setTitleCaption(const QString& caption) const;
    bool TitleBold() const;
    void setTitleBold(bool bold) const;

private:
    TDBGridC* m_grid = nullptr;
    int m_index = -1;
};

// What the cell drawing works with: the painter, the colours and the font of the cell being drawn. A form's
// `_OnDrawColumnCell` may change the colours; text it does not draw itself is drawn again in its colour.
struct TGridCanvas {
    QPainter* Painter = nullptr;
    QFont Font;
    QColor FontColor;
    QColor BrushColor;
    void FillRect(const QRect& rect) const;
};

class TDBGridC : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool _01OrdenaPorTitulo READ _01OrdenaPorTitulo WRITE set_01OrdenaPorTitulo)
    Q_PROPERTY(bool _10UsaCampoMarcador READ _10UsaCampoMarcador WRITE set_10UsaCampoMarcador)
    Q_PROPERTY(QString _11CampoMarcador READ _11CampoMarcador WRITE set_11CampoMarcador)
    Q_PROPERTY(bool _11ApplyAposMarcador READ _11ApplyAposMarcador WRITE set_11ApplyAposMarcador)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
public:
    using TDBGridClickEvent = std::function<void(const TColumn& Column)>;
    using TDrawColumnCellEvent = std::function<void(QObject* Sender, const QRect& Rect, int DataCol,
                                                    const TColumn& Column, TGridDrawState State)>;
    using TMouseEvent =
        std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
    using TVorpBeforeMarcador = std::function<void()>;

    explicit TDBGridC(QWidget* parent = nullptr);
    ~TDBGridC() override;

    // ---- The dataset ----
    db::Query* DataSource() const;
    void setDataSource(db::Query* dataSet);
    db::DatasetModel* Modelo() const { return m_modelo; }

    // ---- Published properties ----
    bool _01OrdenaPorTitulo() const { return m_ordenaPorTitulo; }
    void set_01OrdenaPorTitulo(bool value) { m_ordenaPorTitulo = value; }
    TDBGridClickEvent _03AntesdeOrdenarLista;
    TDBGridClickEvent _04DepoisdeOrdenarLista;
    TDBLookupComboBoxC* _09DBLookupOrdenacao() const;
    void set_09DBLookupOrdenacao(TDBLookupComboBoxC* combo);
    bool _10UsaCampoMarcador() const { return m_usaCampoMarcador; }
    void set_10UsaCampoMarcador(bool value);
    QString _11CampoMarcador() const { return m_campoMarcador; }
    void set_11CampoMarcador(const QString& value);
    bool _11ApplyAposMarcador() const { return m_applyAposMarcador; }
    void set_11ApplyAposMarcador(bool value) { m_applyAposMarcador = value; }
    // Hidden pictures of the form (labels holding a pixmap), not owned.
    QLabel* _12ImgTrue() const { return m_imgTrue; }
    void set_12ImgTrue(QLabel* image);
    QLabel* _13ImgFalse() const { return m_imgFalse; }
    void set_13ImgFalse(QLabel* image);
    TDrawColumnCellEvent _OnDrawColumnCell;
    TMouseEvent _OnMouseUP;
    TVorpBeforeMarcador _OnDepoisExecutarMarcador;
    // With a pager, a title click orders the pager's statement instead of the rows in memory.
    TPaginacao* _Paginacao() const;
    void set_Paginacao(TPaginacao* paginacao);

    // Typing edits the current cell unless the grid is read-only.
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool value);

    // ---- Columns ----
    int ColumnCount() const;
    TColumn Columns(int index) { return TColumn(this, index); }
    // Index of the current column (0-based over the visible columns), -1 when none.
    int SelectedIndex() const;
    db::Field SelectedField() const;

    // ---- Sorting ----
    // Sorts by the first column whose field is `Campo` (letter case ignored); nothing when there is none.
    Q_INVOKABLE void Ordenar(const QString& Campo);
    // Removes the arrows and the bold style from every title.
    void LimparTitulos();
    void OrdenarPorColuna(const TColumn& Column);

    // ---- Column widths ----
    // Each column as wide as its title and the texts of its first rows (up to `maximoCaracteres` average
    // characters), so codes and names are not cut while the window has room. A form that fixes some widths
    // sets them afterwards.
    void AjustarColunasAoConteudo(int maximoCaracteres = 60);
    // The column of `Campo` at least as wide as `Exemplo` (a 14-digit code, say), also after a reset.
    void GarantirLarguraColuna(const QString& Campo, const QString& Exemplo);

    // ---- Drawing ----
    // Only valid inside `_OnDrawColumnCell`.
    TGridCanvas& Canvas() { return m_canvas; }
    // Fills the cell with the canvas brush and draws its text in the canvas font and colour.
    void DefaultDrawColumnCell(const QRect& Rect, int DataCol, const TColumn& Column, TGridDrawState State);

    // The marker pictures of the program (a ticked and an empty box), for forms that have none of their own.
    static QPixmap ImagemMarcador(bool marcado);

    // Used by the grid's own parts.
    QString tituloDaColuna(int coluna) const;
    bool tituloNegrito(int coluna) const;
    void DesenharCelula(QPainter* painter, const QRect& rect, const QModelIndex& index, TGridDrawState state);
    bool colunaMarcadora(int coluna) const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Tab and Shift+Tab walk the cells of the current row and leave the grid at its first or last cell, never
    // moving to another row (another product) unseen; Ctrl+Tab and Ctrl+Shift+Tab leave it at once.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TColumn;
    void TitleClick(int coluna);
    void ExecutarMarcador();
    void SincronizarLinha();
    void DesenharMarcador(const QRect& rect, const QModelIndex& index, const QString& campo);
    QString chaveTitulo(int coluna) const;
    void setTitulo(int coluna, const QString& caption);
    void setNegrito(int coluna, bool bold);
    QStringList camposMarcadores() const;
    // Sorting, filtering and reopening reset the header: the widths found by AjustarColunasAoConteudo come back.
    void ReaplicarLarguras();

    db::DatasetModel* m_modelo = nullptr;
    bool m_ordenaPorTitulo = false;
    bool m_usaCampoMarcador = false;
    QString m_campoMarcador;
    bool m_applyAposMarcador = false;
    bool m_readOnly = false;
    QPointer<QLabel> m_imgTrue;
    QPointer<QLabel> m_imgFalse;
    QPointer<TDBLookupComboBoxC> m_lookupOrdenacao;
    QPointer<TPaginacao> m_paginacao;
    // Title texts and bold flags by lower-case field name, so they survive reopening the dataset.
    QHash<QString, QString> m_titulos;
    QHash<QString, bool> m_negritos;
    QHash<QString, int> m_largurasAjustadas; // by lower-case field name
    bool m_reaplicando = false;
    TGridCanvas m_canvas;
    bool m_desenhouPadrao = false;
    int m_linhaDesenhada = -1;
    int m_ultimaColuna = 0;
    bool m_sincronizando = false;
};
