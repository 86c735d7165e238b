// The first models of the chain: labels whose layout the user chooses with a question, the instalment-price
// labels with their terms, and two labels printed straight from the product row.
#include "dispatch/BlocosEscolha.h"

#include "dialogs/MensagemPersonalizada.h"
#include "dialogs/TFConfirmarDados.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/PassoImpressao.h"
#include "platform/report/Layout.h"
#include "platform/vcl/Forms.h"
#include "shell/TFImprimeEtiqueta.h"

int TamanhoFonteDescricao10x75(const QString& descricao)
{
    return descricao.size() < 16 ? 28 : 14;
}

Seguir BlocoGondolaDividida(TFImprimeEtiqueta& janela)
{
    PassoImpressaoPadrao(janela, blocos::LayoutJanela(QStringLiteral("frxGondolaDividida")));
    return Seguir::Continuar;
}

Seguir BlocoPreco10x75(TFImprimeEtiqueta& janela)
{
    const int resposta = MensagemPersonalizada(QStringLiteral("Como Deseja Imprimir"), QStringLiteral("CONFIRMAÇÃO"),
                                               QStringLiteral("Impressão"), 2,
                                               {QStringLiteral("Somente\rPreço"), QStringLiteral("Completo")});
    if (resposta == RespostaSomentePreco) {
        PassoImpressaoPadrao(janela, blocos::LayoutJanela(QStringLiteral("frxMod10Lx75ASomentePreco")));
        return Seguir::Continuar;
    }
    // The question closed without a choice prints nothing rather than guess.
    if (resposta != RespostaCompleto)
        return Seguir::Sair;
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxMod10Lx75A"));
    // Set for every job, printed or previewed, so no size of an earlier product is left on the label.
    const QString descricao = janela.ZQuery1->fieldByName(QStringLiteral("descricao")).asString();
    R.object(QStringLiteral("frxDBDataset1descricao")).setFontSize(TamanhoFonteDescricao10x75(descricao));
    PassoImpressaoPadrao(janela, R);
    return Seguir::Continuar;
}

Seguir BlocoPrecoAPrazo(TFImprimeEtiqueta& janela)
{
    // Both labels print the resale price as the cash price: refused before any term is typed.
    if (!blocos::TemPrecos(janela, {{"precorevenda", "Preço À Vista"}}))
        return Seguir::Sair;
    {
        // Created for this job and freed after it, also when it fails.
        TFConfirmarDados& dialogo = vcl::ensureForm(FConfirmarDados, &janela);
        struct Liberar {
            ~Liberar() { vcl::freeForm(FConfirmarDados); }
        } liberar;
        dialogo.exec();
        janela.continuar = dialogo.continuar;
        if (!dialogo.continuar)
            return Seguir::Sair;
        janela.qtdsParcelas = dialogo.qtdsParcelas;
        janela.valoresparcelas = dialogo.valoresparcelas;
        janela.valoraprazo = dialogo.valoraprazo;
    }

    const int resposta = MensagemPersonalizada(QStringLiteral("Escolha o tipo de Etiqueta que será Impresso!"),
                                               QStringLiteral("CONFIRMAÇÃO"), QStringLiteral("Impressão"), 2,
                                               {QStringLiteral("3 Etiquetas"), QStringLiteral("Gondola")});
    int etiquetas = 0;
    QString nome;
    if (resposta == Resposta3Etiquetas) {
        etiquetas = 3;
        nome = QStringLiteral("frx3Lx2A3etqPrecos");
    } else if (resposta == RespostaGondola) {
        etiquetas = 1;
        nome = QStringLiteral("Frx10Lx3AGondolaprecos");
    } else {
        return Seguir::Sair; // the question closed without a choice
    }
    report::Layout& R = blocos::LayoutJanela(nome);
    OpcoesPassoImpressao opcoes;
    opcoes.antesDeCadaCopia = [&R, &janela, etiquetas](int) {
        for (int i = 1; i <= etiquetas; ++i) {
            const QString n = QString::number(i);
            R.setVariable(QStringLiteral("qtdParcelas") + n, janela.qtdsParcelas);
            R.setVariable(QStringLiteral("valorparcelas") + n, janela.valoresparcelas);
            R.setVariable(QStringLiteral("valoraprazo") + n, janela.valoraprazo);
        }
    };
    PassoImpressaoPadrao(janela, R, opcoes);
    return Seguir::Continuar;
}

Seguir BlocoEtiqueta5x3(TFImprimeEtiqueta& janela)
{
    PassoImpressaoPadrao(janela, blocos::LayoutModelos(QStringLiteral("frxEtq5cmPor3cm")));
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosEscolha()
{
    // Position 2, the sterilisation form, comes with that form.
    return {{1, &BlocoGondolaDividida}, {3, &BlocoPreco10x75}, {4, &BlocoPrecoAPrazo}, {5, &BlocoEtiqueta5x3}};
}
