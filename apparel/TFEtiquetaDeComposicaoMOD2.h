// "Etiquetas de Composição": the composition label of the current product for four models (a single label
// with its barcode, a three-across strip and two four-tag strips). The user types five fibre shares that
// must add up to 100 and, for two models, a size; "Imprimir" fills the model's layout and shows the preview,
// from which the user prints. Created at start-up; every showing starts with empty fields.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class TEnterTabC;
namespace db {
class Query;
}
namespace report {
class QueryDataSource;
}
namespace vcl {
class CurrencyEdit;
}

namespace modeloscomposicaomod2 {
QString UmaEtiqueta();   // "5,9cm Largura x 3,9cm Altura = 1 Etiqueta MOD2"
QString TresEtiquetas(); // "3cm Largura x 2cm Altura = 3 Etiquetas Composicao"
QString Tag4x1MOD5();    // "10,2cm Largura x 4,9cm Altura Tag 4x1 MOD 5"
QString Tag4x1MOD4();    // "10,2cm Largura x 4,9cm Altura Tag 4x1 MOD 4"
} // namespace modeloscomposicaomod2

class TFEtiquetaDeComposicaoMOD2 : public QDialog {
    Q_OBJECT
public:
    explicit TFEtiquetaDeComposicaoMOD2(QWidget* parent = nullptr);
    ~TFEtiquetaDeComposicaoMOD2() override;

    std::array<vcl::CurrencyEdit*, 5> CurrencyEdit{}; // cotton, polyester, elastane, viscose, polyamide
    QLineEdit* edttamanho1;
    QPushButton* btnBtn_QtdEtOk;
    QPushButton* btnBtn_QtdCancel;
    TEnterTabC* EnterTabC1;
    db::Query* QCodigoBarras;

    // Rebuilt by every "Imprimir".
    QString composicao1;
    QString tamanho1;
    std::array<QString, 4> imagem; // imagem1..imagem4: full paths; empty: no picture

    // The five shares in hundredths (exact: 33,5 is 3350).
    std::array<qint64, 5> Centesimos() const;
    // One line per share above 0 ("100% Algodão", "33,5% Poliéster"), joined by CR LF.
    static QString TextoComposicao(const std::array<qint64, 5>& centesimos);
    // The care picture of the three-across strip by the cotton and polyester shares; empty: none.
    static QString ImagemTresEtiquetas(qint64 algodao, qint64 poliester);

public Q_SLOTS:
    void FormShow();
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<report::QueryDataSource> m_codigoBarra;
};

extern TFEtiquetaDeComposicaoMOD2* FEtiquetaDeComposicaoMOD2;

TFEtiquetaDeComposicaoMOD2& FormularioComposicaoMOD2(QWidget* parent = nullptr);
