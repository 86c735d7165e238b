/*
 * Draws a QR code from a text, size and error-correction level for trying settings out on screen.
 * GerarQRCode encodes with zint at one pixel per module, then scales the result to the asked width
 * and height. The form calls it on each button press and once on creation, and shows any failure
 * as a message.
 */
#include "dialogs/TFTesteQRCode.h"

#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "ui_TFTesteQRCode.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <stdexcept>
#include <zint.h>

TFTesteQRCode* FTesteQRCode = nullptr;

QImage GerarQRCode(quint16 largura, quint16 altura, quint8 nivel, const QString& texto)
{
    // A zero side is refused before zint is touched. The caller's clamp to 0..999 turns an empty
    // or negative entry into such a zero.
    if (largura == 0 || altura == 0)
        throw std::runtime_error("Informe a largura e a altura do QR Code em pixels (de 1 a 999).");
    struct Apagar {
        void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
    };
    std::unique_ptr<zint_symbol, Apagar> s(ZBarcode_Create());
    if (!s)
        throw std::runtime_error("Sem memória para gerar o QR Code.");
    s->symbology = BARCODE_QRCODE;
    // Index 0..3 gives zint levels 1..4; anything above 3 falls back to the lowest level.
    s->option_1 = nivel <= 3 ? nivel + 1 : 1; // zint counts the levels L..H from 1
    s->input_mode = UNICODE_MODE;
    // Announced as UTF-8 (ECI 26): readers that guess the character set otherwise misread accents.
    s->eci = 26;
    s->output_options |= BARCODE_QUIET_ZONES;
    s->scale = 0.5f; // one pixel per module; the picture is then scaled to the size asked
    const QByteArray dados = texto.toUtf8();
    // Encodes the UTF-8 bytes of the text with their explicit length. Results below ZINT_ERROR are
    // warnings and still give a picture.
    const int rc = ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()),
                                              int(dados.size()), 0);
    if (rc >= ZINT_ERROR || !s->bitmap)
        throw std::runtime_error(QStringLiteral("Não foi possível gerar o QR Code: %1")
                                     .arg(QString::fromLatin1(s->errtxt))
                                     .toStdString());
    // zint's bitmap holds 3 bytes (RGB) per pixel, so each row is width × 3 bytes long.
    const QImage modulos(s->bitmap, s->bitmap_width, s->bitmap_height, s->bitmap_width * 3, QImage::Format_RGB888);
    // Nearest-pixel scaling keeps the modules sharp, as a scanner needs them.
    return modulos.scaled(largura, altura, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

TFTesteQRCode::TFTesteQRCode(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFTesteQRCode)
{
    ui->setupUi(this);
    Memo1 = ui->Memo1;
    MaskEdit1 = ui->MaskEdit1;
    MaskEdit2 = ui->MaskEdit2;
    ComboBox1 = ui->ComboBox1;
    Button1 = ui->Button1;
    Image1 = ui->Image1;
    ComboBox1->setCurrentIndex(0);
    vcl::connect(Button1, &QPushButton::clicked, this, &TFTesteQRCode::Button1Click);
    // The form shows the code of its sample text from the start.
    Button1Click();
}

TFTesteQRCode::~TFTesteQRCode()
{
    delete ui;
}

void TFTesteQRCode::Button1Click()
{
    // Cleared first, so a failed attempt leaves an empty picture rather than the previous code.
    m_imagem = QImage();
    Image1->clear();
    try {
        const int largura = rtl::strToInt(MaskEdit1->text().trimmed());
        const int altura = rtl::strToInt(MaskEdit2->text().trimmed());
        const int nivel = ComboBox1->currentIndex();
        // Sides are clamped to 0..999: 1500 becomes 999, and 0 or less makes GerarQRCode throw its
        // message. An index of -1 from an empty combo becomes level 0.
        const QImage imagem = GerarQRCode(quint16(qBound(0, largura, 999)), quint16(qBound(0, altura, 999)),
                                          quint8(qMax(0, nivel)), Memo1->toPlainText());
        m_imagem = imagem;
        Image1->setPixmap(QPixmap::fromImage(imagem));
    } catch (const std::exception& e) {
        vcl::showMessage(QString::fromUtf8(e.what()));
    }
}
