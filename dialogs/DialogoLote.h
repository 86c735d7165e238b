// What the two lot dialogs share: the lots of the current product in a read-only grid whose cursor is the
// dataset's (the lot the grid stands on is the one the label prints), the report dataset the layout reads,
// the query read again at every showing, and `cancelar`, true on every close but the dialog's own OK.
#pragma once

#include <QDialog>
#include <initializer_list>
#include <memory>

class TDBGridC;

namespace db {
class Connection;
class Query;
} // namespace db
namespace report {
class QueryDataSource;
}

class DialogoLote : public QDialog {
    Q_OBJECT
public:
    ~DialogoLote() override;

    bool cancelar = false;
    // The product has at least one lot (the dataset has a row to print).
    bool temLote() const;

public Q_SLOTS:
    virtual void FormShow() = 0;
    void reject() override;

protected:
    // `conexao`: the main connection (default: the main window's when the dialog is shown). `sql` reads the
    // lots of `:codproduto`; the query is named `nomeConsulta`, its report dataset `nomeFonte`.
    DialogoLote(QWidget* parent, db::Connection* conexao, const QString& sql, const QString& nomeConsulta,
                const QString& nomeFonte);

    // A lot column of the grid; `titulo` null: hidden.
    struct ColunaLote {
        const char* campo;
        const char* titulo;
    };
    // Sets `cancelar` (whatever way the dialog closes, it hands back an answer of its own, never the previous
    // job's) and reads the lots of the main window's current product, with these columns.
    void abrirLotes(std::initializer_list<ColunaLote> colunas);
    // OK: `cancelar` false and the dialog closes.
    void confirmar();
    // `cancelar` true and the dialog closes.
    void fecharCancelado();

    void showEvent(QShowEvent* event) override;

    db::Query* m_lotes;
    TDBGridC* m_grade;

private:
    db::Connection* m_conexao;
    std::unique_ptr<report::QueryDataSource> m_fonte;
};
