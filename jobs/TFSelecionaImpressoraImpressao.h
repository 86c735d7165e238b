// The printer and label-kind dialog of the list printing: the printers the system offers (none chosen),
// and "Etiqueta Principal" or "Etiqueta de Oferta". It hands both to the list window's `impressoraetiqueta`
// and `tipoetiqueta`; "Cancelar" empties the printer. Each print run creates it afresh and frees it.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class TEnterTabC;
namespace Ui {
class TFSelecionaImpressoraImpressao;
}

class TFSelecionaImpressoraImpressao : public QDialog {
    Q_OBJECT
public:
    explicit TFSelecionaImpressoraImpressao(QWidget* parent = nullptr);
    ~TFSelecionaImpressoraImpressao() override;

    Ui::TFSelecionaImpressoraImpressao* ui;
    QComboBox* CBImpressora;
    QLabel* LbAvisoImpressora;     // why no printer is listed, when the print server gave no list
    QButtonGroup* RGOpcaoEtiqueta; // ids 0 "Etiqueta Principal", 1 "Etiqueta de Oferta"
    QPushButton* Btn_QtdEtOk;
    QPushButton* Btn_QtdCancel;
    TEnterTabC* EnterTabC1;

    // Where the printer names come from (default: the system's queues); tests give their own.
    static void DefinirListaImpressoras(std::function<QStringList()> lista);

public Q_SLOTS:
    void FormShow();
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFSelecionaImpressoraImpressao* FSelecionaImpressoraImpressao;
