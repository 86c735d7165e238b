// The settings form: edits the label settings row (`tabimprimeetiqueta`) and this station's mobile-queue
// switch in arquivo.ini. Nothing is written until "Gravar"; "Cancelar" leaves the row and the file as they
// were. Every station shares the row: opening the form reads it again from the database, and "Gravar" writes
// what is on the screen only when no other station changed the row since; otherwise it shows the row as it is
// now, names the settings the other station changed and keeps this user's other changes on the screen, not
// saved. A stored printer that is no longer installed keeps its name (shown, and saved as it was) with a
// warning; when the print server gives no list of printers, the warning says so instead.
#pragma once

#include "platform/db/Table.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace Ui {
class TFConfiguracao;
}

class TFConfiguracao : public QDialog {
    Q_OBJECT
public:
    explicit TFConfiguracao(QWidget* parent = nullptr);
    ~TFConfiguracao() override;

    // The controls, by their names (other forms read ComboBox2 and ComboBox3).
    Ui::TFConfiguracao* ui;
    QButtonGroup* RGOpcaoEtiqueta;
    QButtonGroup* rgcodbarraauto;
    QButtonGroup* RadioGroup1;

    // The path last built by a picture picker.
    QString dir;

    // The settings row edited (default: the application's `tabimprimeetiqueta`).
    db::Table* tabela() const;
    void setTabela(db::Table* tabela) { m_tabela = tabela; }
    // Where EtiquetaMobile is read and written (default: the application's arquivo.ini).
    QString caminhoArquivoIni() const;
    void setCaminhoArquivoIni(const QString& caminho) { m_caminhoIni = caminho; }
    // Printer names offered (default: the printers CUPS knows, in its order). Tests may fix the list.
    void setListaImpressoras(std::function<QStringList()> lista) { m_impressoras = std::move(lista); }

    // Printers listed in the combo boxes that the system no longer knows (shown in the warning).
    const QStringList& impressorasAusentes() const { return m_ausentes; }

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click(); // "Gravar"
    void BitBtn2Click(); // "Cancelar"
    void btn1Click();    // logo "Procurar"
    void btn2Click();    // logo "Limpar"
    void btn3Click();    // seal "Procurar"
    void Button1Click(); // QR code "Procurar"
    // Shows the row's `modelo` and `tipoimpressao` in ComboBox1 and ComboBox2.
    void MostrarModeloETipo();

Q_SIGNALS:
    // The row was saved: the main window updates its "Estoque" button and barcode search caption.
    void configuracaoGravada();
    // The row read again holds another station's changes: the main window updates the same.
    void configuracaoRelida();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct CaixaColuna {
        QCheckBox* caixa;
        QString coluna;
    };
    // The texts of the model and print-mode boxes as the items of their lists (letter case aside), or nothing
    // when one names no item: the user is told which and the box gets the focus.
    struct EscolhasDasListas {
        QString modelo, tipoImpressao, modeloOferta, tipoImpressaoOferta;
    };
    std::optional<EscolhasDasListas> escolhasDasListas();
    // The boxes whose text must be an item of a list: the box, its list, its name in messages, where it goes.
    struct CaixaDeLista {
        QComboBox* combo;
        const QStringList* lista;
        const char* nome;
        QString EscolhasDasListas::*destino;
    };
    std::vector<CaixaDeLista> caixasDeLista() const;
    // A column of the row as the form shows it: the control (a combo box, an edit, a check box or a group of
    // radio buttons) and its name in messages.
    struct CampoDaLinha {
        QString coluna;
        QObject* controle;
        QString nome;
    };
    std::vector<CampoDaLinha> camposDaLinha() const;
    // What each control of camposDaLinha() holds on the screen, in that order.
    QVariantList valoresNaTela() const;
    // After a save refused for another station's change: the row as it is now, with this user's changes to
    // the settings the other station did not touch put back on the screen. Returns the names of the settings
    // that show another station's value now, and (`refazer`) those among them this user had set otherwise.
    QStringList mostrarLinhaMantendoAlteracoes(QStringList& refazer);
    void selecionarImpressora(QComboBox* combo, const QString& valor);
    // Reads the row again from the database and shows it; false (with the reason under the printers, and
    // "Gravar" off) when it cannot be read.
    bool lerEMostrarLinha();
    void mostrarLinha();
    // The row's values of the columns this form shows, in the order of camposDaLinha().
    QVariantList valoresMostrados() const;
    // Writes the screen's values into the row, locked, when the row still holds what was read; false when
    // another station changed it (nothing written).
    bool gravarSeInalterada(const EscolhasDasListas& escolhas);
    void escolherFigura(QLineEdit* destino);
    void descartarAlteracoes();

    std::vector<CaixaColuna> m_caixas;
    db::Table* m_tabela = nullptr;
    QString m_caminhoIni;
    std::function<QStringList()> m_impressoras;
    QStringList m_ausentes;
    QStringList m_listaImpressoras; // the printers offered, as last asked
    QString m_semListaImpressoras;  // why the print server gave no list of printers
    std::optional<QVariantList> m_lidos; // valoresMostrados() when the row was last read; none = not read
    QVariantList m_telaLida;             // valoresNaTela() when the row was last shown
};

extern TFConfiguracao* FConfiguracao;
