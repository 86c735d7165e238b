#include "dialogs/Tfdatahora.h"

#include "dispatch/CatalogoModelos.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Errors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeptEntries.h"
#include "platform/vcl/PictureButton.h"
#include "shell/ContextoImpressao.h"
#include "ui_Tfdatahora.h"

#include <QKeyEvent>
#include <algorithm>
#include <optional>

Tfdatahora* fdatahora = nullptr;

Tfdatahora::Tfdatahora(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::Tfdatahora)
{
    ui->setupUi(this);
    GroupBox1 = ui->GroupBox1;
    MaskEdit1 = ui->MaskEdit1;
    MaskEdit2 = ui->MaskEdit2;
    GroupBox2 = ui->GroupBox2;
    edtDataFabricacao = ui->edtDataFabricacao;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    BitBtn2->setKind(vcl::PictureButton::Cancel);
    BitBtn1->setKind(vcl::PictureButton::OK);
    BitBtn1->setText(QStringLiteral("Gravar"));
    m_topoFabricacao = GroupBox2->y();
    setFixedSize(size());
    vcl::connect(BitBtn1, &QPushButton::clicked, this, &Tfdatahora::BitBtn1Click);
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &Tfdatahora::BitBtn2Click);
    vcl::keepAcceptedEntries(*this, {MaskEdit1, MaskEdit2, edtDataFabricacao});
}

Tfdatahora::~Tfdatahora()
{
    delete ui;
}

bool Tfdatahora::ModeloDataFabricacao(const QString& modelo)
{
    return modelo == Modelo::Tira3x2Acougue() || modelo == Modelo::AcougueProduto11x7() ||
           modelo == Modelo::Tira3x2SIM();
}

void Tfdatahora::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tfdatahora::FormShow()
{
    cancelado = true;
    // The packing date takes the range's place at the top; the range stays where it is for the report.
    m_soFabricacao = ModeloDataFabricacao(ContextoImpressao.ModeloImpressao);
    GroupBox1->setEnabled(!m_soFabricacao);
    GroupBox1->setVisible(!m_soFabricacao);
    GroupBox2->move(GroupBox2->x(), m_soFabricacao ? 8 : m_topoFabricacao);
    GroupBox2->raise();
    (m_soFabricacao ? static_cast<QWidget*>(edtDataFabricacao) : MaskEdit1)->setFocus();
}

void Tfdatahora::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        BitBtn2Click();
        return;
    }
    // Enter moves on as in the other forms of the program (also from a date typed in part), so the final date
    // is typed where it belongs; on a button it presses it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* foco = focusWidget();
        if (foco == MaskEdit1) {
            MaskEdit2->setFocus();
            MaskEdit2->setCursorPosition(0);
            return;
        }
        if (foco == MaskEdit2 || foco == edtDataFabricacao) {
            BitBtn1->setFocus();
            return;
        }
        if (foco == BitBtn1 || foco == BitBtn2) {
            static_cast<QPushButton*>(foco)->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void Tfdatahora::BitBtn1Click()
{
    if (m_soFabricacao) {
        // A label must never carry a blank or impossible packing date.
        if (!edtDataFabricacao->date().isValid()) {
            vcl::showMessage(QStringLiteral("Informe uma data de fabricação válida!"));
            edtDataFabricacao->setFocus();
            return;
        }
        fabricacao = edtDataFabricacao->text();
    } else {
        // Both ends are checked before either is stored, so a refused range changes nothing. The message names
        // the date to fix: the bare mask ("// ::") tells the user nothing.
        auto ler = [](QLineEdit* edit, const QString& nome) -> std::optional<QDateTime> {
            QString erro;
            // The mask lets blanks through: a date is whole when its fourteen digits are there.
            const QString texto = edit->text();
            const auto digitos = std::count_if(texto.cbegin(), texto.cend(), [](QChar c) { return c.isDigit(); });
            if (digitos < 14) {
                erro = QStringLiteral("Preencha a %1 completa (dia/mês/ano hora:minuto:segundo).").arg(nome);
            } else {
                try {
                    return rtl::toQDateTime(rtl::strToDateTime(edit->text()));
                } catch (const rtl::ConvertError& e) {
                    erro = QStringLiteral("%1: %2").arg(nome, e.message());
                }
            }
            vcl::showMessage(erro);
            edit->setFocus();
            return std::nullopt;
        };
        const auto inicial = ler(MaskEdit1, QStringLiteral("Data/Hora Inicial"));
        if (!inicial)
            return;
        const auto final_ = ler(MaskEdit2, QStringLiteral("Data/Hora Final"));
        if (!final_)
            return;
        datahorainicial = *inicial;
        datahorafinal = *final_;
    }
    cancelado = false;
    accept();
}

void Tfdatahora::BitBtn2Click()
{
    cancelado = true;
    reject();
}

Tfdatahora& CaixaDataHora(QWidget* parent)
{
    return vcl::ensureForm(fdatahora, parent);
}
