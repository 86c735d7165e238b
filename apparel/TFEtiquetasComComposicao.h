// The composition tag form ("Etiquetas Tag's"): fibre percentages, sizes and descriptions of up to four
// clothing tags printed side by side. "Imprimir" builds the texts, picks the care pictures and prints with the
// model of the print context; the form stays open for the next job. Created at start-up, lives for the run.
#pragma once

#include "apparel/rules/RegrasComposicao.h"

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;
class TEnterTabC;
namespace vcl {
class CurrencyEdit;
class PictureButton;
}
namespace Ui {
class TFEtiquetasComComposicao;
}

// The models the form serves, by name.
namespace modeloscomposicao {
QString Tag4x1();
QString Tag4x1MOD2();
QString Tag4x1MOD3();
QString Tag4x1MOD6();
QString Tag5cm();
QString Tag33();
} // namespace modeloscomposicao

class TFEtiquetasComComposicao : public QDialog {
    Q_OBJECT
public:
    explicit TFEtiquetasComComposicao(QWidget* parent = nullptr);
    ~TFEtiquetasComComposicao() override;

    Ui::TFEtiquetasComComposicao* ui;
    std::array<QGroupBox*, 4> grupos{};                        // grp1, GroupBox1..GroupBox3
    std::array<std::array<vcl::CurrencyEdit*, 6>, 4> fibras{}; // per tag, in the fibre order
    std::array<QLineEdit*, 4> edttamanho{};
    std::array<QCheckBox*, 4> detalhe{}; // CheckBox1..CheckBox4
    std::array<QLineEdit*, 4> desc{};
    QCheckBox* CheckBox5;
    QPushButton* btnBtn_QtdEtOk;
    QPushButton* btnBtn_QtdCancel;
    vcl::PictureButton* btnCopiar;
    TEnterTabC* EnterTabC1;

    // Shared with the print rules and the care-picture dialog (index 0 is tag 1).
    std::array<QString, 4> composicao;
    std::array<QString, 4> imagem; // full path of the tag's care picture; empty: none
    std::array<bool, 4> etiqueta{};
    QString razaosocialparte1;
    QString razaosocialparte2;

    // The six percentages of tag `n` (0..3), in hundredths.
    composicao::Fibras FibrasDaTag(int n) const;
    composicao::QuatroTags FibrasDasTags() const;

    void Limpacampos();

public Q_SLOTS:
    void FormShow();
    void FormClose();
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();
    void btnCopiarClick();
    void CheckBox5Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void definirAlturaExterna(int altura);
};

extern TFEtiquetasComComposicao* FEtiquetasComComposicao;

// The form of the run, created on first use.
TFEtiquetasComComposicao& FormularioComposicao(QWidget* parent = nullptr);
