// Asks for the batch, the expiry date, an observation and the shop's logo of the 9,8 x 6,8 cm label with
// logo ("Detalhes Etiqueta"), and keeps them in the settings row, so the next job offers them again. Showing
// the dialog writes nothing; only "OK" does.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TEnterTabC;
namespace db {
class Table;
}
namespace vcl {
class DateEdit;
}
namespace Ui {
class TFDetalhesEtiquetaLogomarca;
}

class TFDetalhesEtiquetaLogomarca : public QDialog {
    Q_OBJECT
public:
    explicit TFDetalhesEtiquetaLogomarca(QWidget* parent = nullptr);
    ~TFDetalhesEtiquetaLogomarca() override;

    Ui::TFDetalhesEtiquetaLogomarca* ui;
    QLineEdit* EdtTamanho; // the observation
    QLineEdit* Edit1;      // the batch
    vcl::DateEdit* DateEdit1;
    QLabel* Image1;
    QLineEdit* Edit2; // hidden: the chosen file's name
    QPushButton* Button2; // "Procurar"
    QPushButton* Button3; // "Limpar"
    QPushButton* Btn_QtdEtOk;
    QPushButton* Btn_QtdCancel;
    TEnterTabC* ACBrEnterTab1;

    // The full path of the logo that "OK" stores; it starts as the saved logo each time the dialog shows.
    QString Dir;
    // True unless "OK" closed the dialog and the row was written.
    bool cancelado = true;

    // Picks a picture file starting in a folder (empty: none picked). Tests replace it.
    static std::function<QString(QWidget* parent, const QString& pasta)>& EscolherArquivo();

public Q_SLOTS:
    void FormShow();
    void Button2Click();
    void Button3Click();
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Table* configuracao() const;
    void mostrarImagem(const QString& caminho);
};

extern TFDetalhesEtiquetaLogomarca* FDetalhesEtiquetaLogomarca;

TFDetalhesEtiquetaLogomarca& CaixaDetalhesEtiquetaLogomarca(QWidget* parent = nullptr);
