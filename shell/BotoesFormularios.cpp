// The main window's buttons that open the hand-typed label forms.
#include "dialogs/TFTesteQRCode.h"
#include "dispatch/BotoesImpressao.h"
#include "jobs/CartazOferta.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/TFEtiquetaAvulsaMod1.h"
#include "jobs/TFEtiquetaAvulsaOtica.h"
#include "jobs/TFEtiquetaCliente.h"
#include "jobs/TFEtiquetaNF.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QLabel>
#include <QLineEdit>

void TFImprimeEtiqueta::BitBtn5Click()
{
    comandoComBanco([this] {
        if (!ConferirCodigoDigitado(*this))
            return;
        if (!RelocalizarProdutoAtual(*this)) {
            vcl::showMessage(QStringLiteral("Código Não Encontrado!"));
            return;
        }
        // The poster form lives for the whole run; its fields start empty at every opening.
        TFEtiquetaAvulsaMod6& form = vcl::ensureForm(FEtiquetaAvulsaMod6, this);
        for (QLineEdit* e : {form.EdtUnidade, form.EdtValor, form.EdtDescricao, form.EdtTitulo})
            e->clear();
        for (QLabel* m : {form.MemoDesc, form.MemoValor, form.MemoUnid, form.TituloDesc})
            m->clear();
        const bool escuro =
            ConfiguracaoLigada(QStringLiteral("etiquetacomfundopreto")) &&
            vcl::messageBox(QStringLiteral("Você deseja imprimir a oferta com fundo escuro?"), QStringLiteral("Confirmar"),
                            vcl::MB_YESNO | vcl::MB_ICONQUESTION) == vcl::IDYES;
        form.PintarPrevia(escuro);
        form.fundoescuro = escuro;
        if (escuro) {
            form.EdtDescricao->setText(ZQuery1->fieldByName(QStringLiteral("descricao")).asString());
            form.EdtUnidade->setText(ZQuery1->fieldByName(QStringLiteral("unidademedida")).asString());
            form.EdtValor->setText(ZQuery1->fieldByName(QStringLiteral("preco")).asString());
        }
        form.exec();
    });
}

void TFImprimeEtiqueta::BitBtn8Click()
{
    // A fresh customer list per opening, freed also when showing it fails.
    comandoComBanco([this] { vcl::showModalForm(FEtiquetaCliente, this); });
}

void TFImprimeEtiqueta::BitBtn9Click()
{
    // The QR test form made at start-up is shown first; each later press gets a fresh one.
    vcl::showModalForm(FTesteQRCode, this);
}

void TFImprimeEtiqueta::BitBtn6Click()
{
    // The invoice window lives for the whole run and keeps what was typed.
    comandoComBanco([this] { vcl::ensureForm(FEtiquetaNF, this).exec(); });
}

void TFImprimeEtiqueta::BitBtn3Click()
{
    comandoComBanco([this] {
        if (!ConferirCodigoDigitado(*this))
            return;
        if (!RelocalizarProdutoAtual(*this)) {
            vcl::showMessage(QStringLiteral("Código Não Encontrado!"));
            return;
        }
        // A fresh form per opening, freed also when showing it fails.
        if (ConfiguracaoTexto(QStringLiteral("modelo")) == QStringLiteral("8,3cm Largura x 1,3cm Altura = 1 Etiqueta"))
            vcl::showModalForm(FEtiquetaAvulsaOtica, this);
        else
            vcl::showModalForm(FEtiquetaAvulsaMod1, this);
    });
}
