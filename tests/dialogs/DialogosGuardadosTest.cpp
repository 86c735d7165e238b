// The dialogs kept for the whole run and shown again for every job, typed into as a user does: the focus in
// the first entry, keys typed straight away, no clearing first. Each reopening offers what the last confirmed
// job left, selected, so typing replaces it; a cancelled showing leaves nothing behind.
#include "dialogs/TFEtiqueta10x5Mod3.h"
#include "dialogs/TFInfoProdutos.h"
#include "dialogs/TFMensagemEtiqueta.h"
#include "dialogs/TFNumeroPedido.h"
#include "dialogs/TFPecasParaEtiqueta.h"
#include "dialogs/TFQtdEtiqueta.h"
#include "dialogs/TFQuantidadeEtiqueta3x10.h"
#include "dialogs/TFTamanhoCor.h"
#include "dialogs/TFValorEtiqueta.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testsupport::ModalAnswerer;

namespace {

// The text of an entry and the part of it selected.
struct Visto {
    QString texto;
    QString selecionado;
    bool foco = false;
};

Visto ver(QWidget* entrada)
{
    Visto v;
    v.foco = QApplication::focusWidget() == entrada;
    if (auto* linha = qobject_cast<QLineEdit*>(entrada)) {
        v.texto = linha->text();
        v.selecionado = linha->selectedText();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(entrada)) {
        v.texto = memo->toPlainText();
        v.selecionado = memo->textCursor().selectedText();
    }
    return v;
}

struct Caso {
    const char* nome;
    std::function<std::unique_ptr<QDialog>()> criar;
    std::function<QWidget*(QDialog&)> entrada; // the entry the dialog opens in
    QString ok;                                 // the confirming button's name
    QString primeiro, outro;                    // typed in the first job, then in a cancelled one
    bool guarda = true;                         // false: every showing starts empty
    std::function<void(QDialog&)> completar = {}; // the other fields its "OK" requires
    QString mostrado = {};                        // how the entry shows `primeiro` (a mask adds its marks)
    bool mascara = false;                         // a masked entry: typing overwrites from its start, selected or not
    bool avisaCancelado = false;                  // Escape answers as its "Cancelar": "Cancelado com Sucesso"
};

template <class T>
std::function<std::unique_ptr<QDialog>()> criar()
{
    return [] { return std::unique_ptr<QDialog>(new T); };
}

} // namespace

// Three showings of each dialog: typed and confirmed; offered again selected, typed over and cancelled; offered
// again as the confirmed job left it, and typed once more it holds that text once (never "PROMOÇÃOPROMOÇÃO").
TEST(DialogosGuardados, CadaAberturaOfereceOQueOUltimoTrabalhoDeixouSelecionado)
{
    const Caso casos[] = {
        {"quantidade", criar<TFQtdEtiqueta>(), [](QDialog& d) -> QWidget* { return static_cast<TFQtdEtiqueta&>(d).Edt_QtdEtiqueta; },
         QStringLiteral("Btn_QtdEtOk"), QStringLiteral("5"), QStringLiteral("7"), true, {}, {}, false, true},
        {"mensagem", criar<TFMensagemEtiqueta>(), [](QDialog& d) -> QWidget* { return static_cast<TFMensagemEtiqueta&>(d).edtMensagem; },
         QStringLiteral("BtnConfirmar"), QStringLiteral("PROMOCAO DA SEMANA"), QStringLiteral("LEVE 3")},
        {"número do pedido", criar<TFNumeroPedido>(), [](QDialog& d) -> QWidget* { return static_cast<TFNumeroPedido&>(d).edtnumeropedido; },
         QStringLiteral("btnBtn_QtdEtOk"), QStringLiteral("4512"), QStringLiteral("99")},
        {"tamanho e cor", criar<TFTamanhoCor>(), [](QDialog& d) -> QWidget* { return static_cast<TFTamanhoCor&>(d).EdtTamanho; },
         QStringLiteral("Btn_QtdEtOk"), QStringLiteral("GG"), QStringLiteral("P")},
        {"quantidade 3x10", criar<TFQuantidadeEtiqueta3x10>(),
         [](QDialog& d) -> QWidget* { return static_cast<TFQuantidadeEtiqueta3x10&>(d).Edt_QtdEtiqueta; },
         QStringLiteral("Btn_QtdEtOk"), QStringLiteral("3"), QStringLiteral("8"), true, {}, {}, false, true},
        {"etiqueta 10x5", criar<TFEtiqueta10x5Mod3>(), [](QDialog& d) -> QWidget* { return static_cast<TFEtiqueta10x5Mod3&>(d).EdtRef; },
         QStringLiteral("btnBtn_QtdEtOk"), QStringLiteral("REF22"), QStringLiteral("X")},
        {"peças", criar<TFPecasParaEtiqueta>(), [](QDialog& d) -> QWidget* { return static_cast<TFPecasParaEtiqueta&>(d).EditNumeroPecas; },
         QStringLiteral("Btn_QtdEtOk"), QStringLiteral("4"), QStringLiteral("2"), true,
         [](QDialog& d) { static_cast<TFPecasParaEtiqueta&>(d).Memo1->setPlainText(QStringLiteral("CALCA")); }},
        {"valor", criar<TFValorEtiqueta>(), [](QDialog& d) -> QWidget* { return static_cast<TFValorEtiqueta&>(d).CurrencyEdit1; },
         QStringLiteral("Btn_QtdEtOk"), QStringLiteral("12"), QStringLiteral("3"), false, {}, {}, false, true},
        {"data de embalagem", criar<TFInfoProdutos>(), [](QDialog& d) -> QWidget* { return static_cast<TFInfoProdutos&>(d).edtDataFabricacao; },
         QStringLiteral("BitBtn1"), QStringLiteral("01022025"), QStringLiteral("15032025"), true, {}, QStringLiteral("01/02/2025"), true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ContextoImpressao = {};
        const std::unique_ptr<QDialog> dialogo = caso.criar();
        QWidget* entrada = caso.entrada(*dialogo);
        const auto teclar = [&](const QString& texto) {
            return [&, texto](QWidget*) {
                (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000);
                QWidget* foco = QApplication::focusWidget();
                if (!foco)
                    ADD_FAILURE() << "nada tem o foco";
                QTest::keyClicks(foco ? foco : entrada, texto);
            };
        };
        Visto segunda, terceira, final;
        ModalAnswerer dialogos;
        const auto completar = [&](QWidget*) {
            if (caso.completar)
                caso.completar(*dialogo);
        };
        dialogos.expect().run(teclar(caso.primeiro)).run(completar).clickButton(caso.ok);
        dialogos.expect().run([&](QWidget*) {
            (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000);
            segunda = ver(entrada);
        }).run(teclar(caso.outro)).pressKey(Qt::Key_Escape);
        if (caso.avisaCancelado)
            dialogos.expect().clickButton(QStringLiteral("OK"));
        dialogos.expect()
            .run([&](QWidget*) {
                (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000);
                terceira = ver(entrada);
            })
            .run(teclar(caso.primeiro))
            .run([&](QWidget*) { final = ver(entrada); })
            .run(completar)
            .clickButton(caso.ok);
        EXPECT_EQ(dialogo->exec(), QDialog::Accepted);
        EXPECT_EQ(dialogo->exec(), QDialog::Rejected);
        EXPECT_EQ(dialogo->exec(), QDialog::Accepted);
        ASSERT_TRUE(dialogos.done());

        const QString oferecido = caso.guarda ? ver(entrada).texto : QString();
        for (const Visto* v : {&segunda, &terceira}) {
            EXPECT_TRUE(v->foco) << "a abertura não começa na entrada";
            EXPECT_EQ(v->texto.toStdString(), oferecido.toStdString());
            if (!caso.mascara) {
                EXPECT_EQ(v->selecionado.toStdString(), v->texto.toStdString()) << "o texto oferecido não vem selecionado";
            }
        }
        if (caso.guarda) {
            EXPECT_EQ(terceira.texto.toStdString(), final.texto.toStdString())
                << "o texto cancelado foi oferecido ou o digitado somou-se ao oferecido";
        }
        const QString digitado = caso.mostrado.isEmpty() ? caso.primeiro : caso.mostrado;
        EXPECT_TRUE(final.texto.startsWith(digitado) && final.texto.count(digitado) == 1) << final.texto.toStdString();
    }
}
