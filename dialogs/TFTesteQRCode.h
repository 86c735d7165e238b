// "FTesteQRCode": a test form that draws the QR code of a typed text at a chosen size (pixels) and error
// correction level (L, M, Q, H), to check how a QR code comes out before it goes on a label. It prints
// nothing and reaches no network: the picture is made here. Opened by the main window's hidden button
// "Teste Impressão".
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class TFTesteQRCode;
}

// The QR code of `texto` in a picture of `largura` x `altura` pixels, with the error correction level
// `nivel` (0 L, 1 M, 2 Q, 3 H) and a quiet zone around it. Throws std::runtime_error with a Portuguese
// message when the text does not fit a QR code or a size is 0.
QImage GerarQRCode(quint16 largura, quint16 altura, quint8 nivel, const QString& texto);

class TFTesteQRCode : public QDialog {
    Q_OBJECT
public:
    explicit TFTesteQRCode(QWidget* parent = nullptr);
    ~TFTesteQRCode() override;

    Ui::TFTesteQRCode* ui;
    QPlainTextEdit* Memo1;
    QLineEdit* MaskEdit1; // width in pixels
    QLineEdit* MaskEdit2; // height in pixels
    QComboBox* ComboBox1; // level: "L", "M", "Q", "H"
    QPushButton* Button1; // "Gerar Etiqueta"
    QLabel* Image1;

    // The picture shown (null when none).
    QImage imagem() const { return m_imagem; }

public Q_SLOTS:
    void Button1Click();

private:
    QImage m_imagem;
};

extern TFTesteQRCode* FTesteQRCode;
