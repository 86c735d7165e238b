// The sterilisation control labels: two identical labels side by side (110 x 40 mm) for the main window's
// product, with a lot taken from the product's lots by a double-click, and cycle, pieces, responsible person
// and operator typed. Created at start-up and shown by the dispatcher for its model; each showing reloads only
// the lot list, and the window stays open for further labels until its close box.
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class TDBEditC;
class TDBGridC;
namespace db {
class Query;
}
namespace vcl {
class DateEdit;
}
namespace Ui {
class TFEtiquetaEsterelizacao;
}

class TFEtiquetaEsterelizacao : public QDialog {
    Q_OBJECT
public:
    explicit TFEtiquetaEsterelizacao(QWidget* parent = nullptr);
    ~TFEtiquetaEsterelizacao() override;

    Ui::TFEtiquetaEsterelizacao* ui;
    TDBEditC* DBEditC1; // the main window's product description: the material printed
    TDBGridC* DBGrid7;
    QLineEdit* edtCiclo;
    QLineEdit* edtPecas;
    vcl::DateEdit* dtImpressao;
    vcl::DateEdit* dtValidadeLote;
    QLineEdit* edtLote;
    QLineEdit* edtResponsavel;
    QLineEdit* edtOperador;
    QPushButton* btnImprimir;
    // The lots of the main window's product (parameter `CODPRODUTO`).
    db::Query* QListaLoteProduto;
    // Set by a label that prints these data on a layout of its own: "Imprimir" then hands the window over
    // instead of printing here, and the window closes (accepted) when the data are taken (true).
    std::function<bool(TFEtiquetaEsterelizacao&)> entregarDados;

public Q_SLOTS:
    void FormShow();
    void DBGrid7DblClick();
    void btnImprimirClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFEtiquetaEsterelizacao* FEtiquetaEsterelizacao;
