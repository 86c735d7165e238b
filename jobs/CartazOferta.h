// The offer poster typed by hand (105 x 160 mm, one per page): title (light/dark poster only), description,
// value and unit, with a small preview that shows the poster while it is typed (texts in upper case, the value
// as money). Printed on the offer settings through the label print routine; the value reaches the layout as a
// number, and a value that is not one is refused before anything prints. The light/dark form and the Black
// Friday form differ only in the title, the layout and the model they accept.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TEnterTabC;

namespace report {
class Layout;
}

class TFCartazOferta : public QDialog {
    Q_OBJECT
public:
    QLineEdit* EdtTitulo = nullptr; // none on the Black Friday form
    QLineEdit* EdtDescricao;
    QLineEdit* EdtValor;
    QLineEdit* EdtUnidade;
    QPushButton* BitBtn1; // "Imprimir"
    QPushButton* BitBtn2; // "Sair"
    // The preview: background, the two yellow bars, and the texts.
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QLabel* TituloDesc = nullptr;
    QLabel* MemoDesc;
    QLabel* MemoValor;
    QLabel* MemoUnid;
    TEnterTabC* ACBrEnterTab1;

    // Preview colours: white texts on black, or the window's colours on white.
    void PintarPrevia(bool escuro);

public Q_SLOTS:
    void EdtTituloChange();
    void EdtDescricaoChange();
    void EdtValorChange();
    void EdtUnidadeChange();
    void BitBtn1Click();
    void BitBtn2Click();
    virtual void FormShow();

protected:
    TFCartazOferta(QWidget* parent, bool comTitulo, const QString& legenda, const QString& nomeObjeto);
    void showEvent(QShowEvent* event) override;
    // The layout this poster prints, and the offer model it accepts.
    virtual report::Layout& LayoutCartaz() = 0;
    virtual QString ModeloExigido() const = 0;
};

// "Avulsa Oferta": light or dark poster, chosen by the opener through `fundoescuro` before each showing.
class TFEtiquetaAvulsaMod6 : public TFCartazOferta {
    Q_OBJECT
public:
    explicit TFEtiquetaAvulsaMod6(QWidget* parent = nullptr);
    bool fundoescuro = false;
    void FormShow() override;

protected:
    report::Layout& LayoutCartaz() override;
    QString ModeloExigido() const override;
};

// "Etiqueta Black Friday": no title, always white on black.
class TFEtiquetaAvulsaBlackFriday : public TFCartazOferta {
    Q_OBJECT
public:
    explicit TFEtiquetaAvulsaBlackFriday(QWidget* parent = nullptr);

protected:
    report::Layout& LayoutCartaz() override;
    QString ModeloExigido() const override;
};

extern TFEtiquetaAvulsaMod6* FEtiquetaAvulsaMod6;
extern TFEtiquetaAvulsaBlackFriday* FEtiquetaAvulsaBlackFriday;
