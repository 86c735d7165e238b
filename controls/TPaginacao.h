// Turns one query on the shop's PostgreSQL database into a paged, searchable and sortable list. For every
// page it puts the designed SQL back, adds the search filter (each term a bound parameter), counts the
// matching rows, sets the ORDER BY, appends LIMIT and OFFSET, opens the query and updates the page buttons,
// the labels and the field chooser given to it.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace db {
class Field;
class Query;
} // namespace db

class TPaginacao : public QObject {
    Q_OBJECT
public:
    explicit TPaginacao(QObject* owner = nullptr);
    ~TPaginacao() override;

    // ---- Components given by the form (not owned) ----
    db::Query* Query() const { return m_query; }
    void setQuery(db::Query* query) { m_query = query; }
    QLabel* LbRegistros() const { return m_lbRegistros; }
    void setLbRegistros(QLabel* label) { m_lbRegistros = label; }
    QLabel* LbPagina() const { return m_lbPagina; }
    void setLbPagina(QLabel* label) { m_lbPagina = label; }
    // Takes over the chooser's change and selects its item 0.
    QComboBox* CbCampoPesquisa() const { return m_cbCampo; }
    void setCbCampoPesquisa(QComboBox* combo);
    // Takes over the chooser's change, empties it and disables it.
    QComboBox* CbOperadorPesquisa() const { return m_cbOperador; }
    void setCbOperadorPesquisa(QComboBox* combo);
    // Shows FundoEdtPesquisa as its hint when that is not blank.
    QLineEdit* EdtPesquisa() const { return m_edtPesquisa; }
    void setEdtPesquisa(QLineEdit* edit);
    // Its text is the number of rows per page; assigning it goes back to page 1.
    QComboBox* CbLimit() const { return m_cbLimit; }
    void setCbLimit(QComboBox* combo);
    // The five page-number buttons (1..5); each click opens the page its number shows.
    QAbstractButton* BtnPg(int numero) const;
    void setBtnPg(int numero, QAbstractButton* botao);
    void setBtnPg1(QAbstractButton* b) { setBtnPg(1, b); }
    void setBtnPg2(QAbstractButton* b) { setBtnPg(2, b); }
    void setBtnPg3(QAbstractButton* b) { setBtnPg(3, b); }
    void setBtnPg4(QAbstractButton* b) { setBtnPg(4, b); }
    void setBtnPg5(QAbstractButton* b) { setBtnPg(5, b); }

    // ---- Events ----
    // Before the page is built: the owner fills the query's own parameters.
    std::function<void()> PreencherParametros;
    // After the page was opened and the controls updated.
    std::function<void()> DepoisAbrirLista;

    // ---- Settings and state ----
    QString FundoEdtPesquisa() const { return m_fundoEdtPesquisa; }
    void setFundoEdtPesquisa(const QString& texto);
    QString CampoPesquisar = QStringLiteral("Todos");
    QString OperadorPesquisa;
    QString TextoPesquisar;
    // "p.descricao ASC": a field origin with its direction (or a bare origin).
    QString CampoOrdenacao;
    QString TextoTotalRegistros;
    QString TextoTotalPagina;
    QString TextoCampoOrdenado;
    int ItensPorPaginaDefault = 0;

    QString SqlOriginal;
    int TotalRegistros = 0;
    int PaginaAtual = 0;
    int PaginaTotal = 0;
    int RegistroInicial = 0;
    int RegistroFinal = 0;
    // Rows per page: CbLimit's number, else ItensPorPaginaDefault, else 25.
    int ItensPorPagina() const;
    // Applied by the next AbrirLista only.
    QString CampoPesquisaPadrao;
    QString OperadorPadrao;
    QString OrdenacaoPadrao;

    // How the statement names a field's column ("p.descricao"), when it is not the field's own origin.
    // Searches and orders use only these origins: no other identifier reaches the SQL.
    void DefinirOrigem(const QString& campo, const QString& origem);
    QString OrigemDoCampo(const db::Field& campo) const;
    // The field's display label without sort arrows.
    static QString LegendaDoCampo(const db::Field& campo);

    // ---- Commands ----
    void AbrirLista();
    void AdicionaPesquisa();
    void Ir_Primeira();
    void Ir_Anterior();
    void Ir_Proxima();
    void Ir_Ultima();
    void RestoreSqlQuery();

    // Handlers taken over from the controls (public so a form can run them as the user would).
    void CbCampoPesquisaChange();
    void CbOperadorPesquisaChange();
    void CbLimitChange();
    void BtnPgClick(int numero);

private:
    void AplicarPadroes();
    void GarantirCampos();
    void ValidarOrdenacao();
    void AtualizarBotoes();
    void PreencherCampos();
    void MostrarFundo();
    void Contar(const QString& sqlFiltrado);

    QPointer<db::Query> m_query;
    QPointer<QLabel> m_lbRegistros;
    QPointer<QLabel> m_lbPagina;
    QPointer<QComboBox> m_cbCampo;
    QPointer<QComboBox> m_cbOperador;
    QPointer<QLineEdit> m_edtPesquisa;
    QPointer<QComboBox> m_cbLimit;
    QList<QPointer<QAbstractButton>> m_botoes; // entries 1..5 at 0..4
    QList<int> m_tags;
    QList<QMetaObject::Connection> m_conexoesBotoes;
    QString m_fundoEdtPesquisa;
    QHash<QString, QString> m_origens; // lower-case field name -> origin
};
