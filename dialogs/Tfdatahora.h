// Asks for a date-time range (the print log report) or, for the models that print a packing date, for that
// date only ("Data/Hora"). Which one is asked follows the print context's model when the dialog is shown.
#pragma once

#include <QDateTime>
#include <QDialog>

class QGroupBox;
class QLineEdit;
namespace vcl {
class DateEdit;
class PictureButton;
} // namespace vcl
namespace Ui {
class Tfdatahora;
}

class Tfdatahora : public QDialog {
    Q_OBJECT
public:
    explicit Tfdatahora(QWidget* parent = nullptr);
    ~Tfdatahora() override;

    Ui::Tfdatahora* ui;
    QGroupBox* GroupBox1;
    QLineEdit* MaskEdit1;
    QLineEdit* MaskEdit2;
    QGroupBox* GroupBox2;
    vcl::DateEdit* edtDataFabricacao;
    vcl::PictureButton* BitBtn1; // "Gravar"
    vcl::PictureButton* BitBtn2; // "Cancelar"

    // Handed back by "Gravar": the range, or the packing date as "dd/mm/yyyy" for the packing-date models.
    QDateTime datahorainicial;
    QDateTime datahorafinal;
    QString fabricacao;
    // True unless "Gravar" closed the dialog.
    bool cancelado = true;

    // Whether a model asks only for the packing date.
    static bool ModeloDataFabricacao(const QString& modelo);

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_soFabricacao = false;
    int m_topoFabricacao = 0;
};

extern Tfdatahora* fdatahora;

Tfdatahora& CaixaDataHora(QWidget* parent = nullptr);
