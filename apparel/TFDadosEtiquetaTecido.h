// "Dados Etiqueta Tecido": the texts of the four-across fabric tag (brand, CNPJ, composition, size,
// reference, place of manufacture) and its care picture. Created on the first fabric job and kept for the
// run: every box keeps its text for the next job. "OK" hands the texts to the main window.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class TEnterTabC;
namespace vcl {
class PictureButton;
}

class TFDadosEtiquetaTecido : public QDialog {
    Q_OBJECT
public:
    explicit TFDadosEtiquetaTecido(QWidget* parent = nullptr);

    QLineEdit* edtMarca;
    QLineEdit* edtCNPJ;
    QPushButton* Button2;
    QLineEdit* edtComp;
    QListWidget* ListBox1;
    QLineEdit* edtTamanho;
    QLineEdit* edtRef;
    QLineEdit* edtFab;
    QPushButton* btnLocal;
    QLineEdit* edtImagem;
    QPushButton* btn1;
    vcl::PictureButton* Confirmar;
    vcl::PictureButton* Btn_QtdCancel;
    TEnterTabC* ACBrEnterTab1;

    // File name (no folder) of the picture chosen last with "Procurar".
    QString ImagemConservacao;

    // The preset compositions, in the list's order.
    static const QStringList& Composicoes();
    // The folder "Procurar" starts in: that of the shop's logo picture, else the care-picture folder.
    static QString PastaInicialImagem();
    // The caption of a labelled edit ("Marca / Empresa", ...).
    QString Legenda(const QLineEdit* edit) const;

public Q_SLOTS:
    void FormShow();
    void Button2Click();
    void btnLocalClick();
    void btn1Click();
    void edtCompChange();
    void ListBox1DblClick();
    void ConfirmarClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tomarComposicao();
    // The labelled edits in the order "OK" checks them, with their captions.
    std::vector<std::pair<QLineEdit*, QString>> m_rotulados;
};

extern TFDadosEtiquetaTecido* FDadosEtiquetaTecido;

// The dialog of the run, created on first use (owner: the application).
TFDadosEtiquetaTecido& CaixaDadosEtiquetaTecido();
