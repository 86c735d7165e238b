// Every window and dialog of the program on a shop's screen (the offscreen screen this run was given: 1366 x 768,
// 1280 x 720): each one opens inside the screen, title bar included, with the field that has the cursor in
// view, no button caption cut and its title whole. The windows are the program's own: the forms created at start,
// then every other window class found in the sources (a new form the test does not open fails it).
#include "controls/FuncoesUteis.h"
#include "controls/TFAlerta.h"
#include "controls/TFAlertaTelaCheia.h"
#include "apparel/TFDadosEtiquetaTecido.h"
#include "apparel/TFProdutoEtiqueta8x6DuasCarreiras.h"
#include "dialogs/TFConfirmarDados.h"
#include "dialogs/TFEtiqueta10x5Mod3.h"
#include "dialogs/TFInfoProdutos.h"
#include "dialogs/TFInfoProdutosMod21.h"
#include "dialogs/TFInformacoesFabricante.h"
#include "dialogs/TFMensagemEtiqueta.h"
#include "dialogs/TFProdutosEtiqueta3x1PrecoMod39.h"
#include "dialogs/TFProdutosEtiquetaA4.h"
#include "dialogs/TFTamanhoCor.h"
#include "dialogs/TFValorEtiqueta.h"
#include "dialogs/TFValoresProdutosEtiqueta.h"
#include "dialogs/TFVerificaPrecoProdutoEtiqueta.h"
#include "dialogs/Tfdatahora.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ScreenFit.h"
#include "platform/vcl/WholeTitles.h"
#include "shell/Aplicacao.h"
#include "shell/CriacaoFormularios.h"
#include "shell/JanelaPrincipalProvisoria.h"
#include "shell/TFStatusAtualizacao.h"
#include "tests/shell/mainwindow/JanelaPrincipalTeste.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <cxxabi.h>
#include <map>
#include <set>
#include <typeinfo>

namespace {

QString nomeDaClasse(const QWidget& w)
{
    int estado = 0;
    char* nome = abi::__cxa_demangle(typeid(w).name(), nullptr, nullptr, &estado);
    QString texto = QString::fromLatin1(estado == 0 && nome ? nome : typeid(w).name());
    std::free(nome);
    return texto.mid(texto.lastIndexOf(QLatin1String("::")) + (texto.contains(QLatin1String("::")) ? 2 : 0));
}

// The window classes of the program: every class that derives, at any depth, from a Qt window class, and
// every form description of forms/. Each maps to its base class (empty for a form description's own class).
std::map<QString, QString> classesDeJanelas()
{
    const QString fonte = qEnvironmentVariable("ETIQUETA_SOURCE_DIR");
    std::map<QString, QString> base;
    const QRegularExpression declaracao(QStringLiteral(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+([\w:]+))"));
    for (const char* pasta : {"controls", "Compartilhados", "shell", "dispatch", "dialogs", "jobs", "a4", "apparel", "platform"}) {
        QDirIterator it(fonte + u'/' + QLatin1String(pasta), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString texto = QString::fromUtf8(f.readAll());
            for (auto m = declaracao.globalMatch(texto); m.hasNext();) {
                const auto c = m.next();
                QString pai = c.captured(2);
                base[c.captured(1)] = pai.mid(pai.lastIndexOf(u':') + 1);
            }
        }
    }
    std::map<QString, QString> janelas;
    for (const auto& [classe, pai] : base) {
        for (QString p = pai; !p.isEmpty(); p = base.count(p) ? base.at(p) : QString()) {
            if (p == u"QDialog" || p == u"QMainWindow" || p == u"QMessageBox") {
                janelas[classe] = pai;
                break;
            }
            if (p == classe)
                break;
        }
    }
    const QRegularExpression classeUi(QStringLiteral("<class>(\\w+)</class>"));
    for (const QString& ui : QDir(fonte + QStringLiteral("/forms")).entryList({QStringLiteral("*.ui")}, QDir::Files)) {
        QFile f(fonte + QStringLiteral("/forms/") + ui);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ui.toStdString();
        const auto m = classeUi.match(QString::fromUtf8(f.readAll()));
        EXPECT_TRUE(m.hasMatch()) << ui.toStdString();
        if (m.hasMatch() && !janelas.count(m.captured(1)))
            janelas[m.captured(1)] = base.count(m.captured(1)) ? base.at(m.captured(1)) : QString();
    }
    return janelas;
}

// What the title bar shows: a window without a title of its own shows the program's name.
QString tituloMostrado(const QWidget& w)
{
    return w.windowTitle().isEmpty() ? QCoreApplication::applicationName() : w.windowTitle();
}

// The width a button needs to show its whole caption.
int larguraDaLegenda(const QAbstractButton& b)
{
    const QString texto = QString(b.text()).remove(u'&');
    int largura = b.fontMetrics().horizontalAdvance(texto);
    const auto* ferramenta = qobject_cast<const QToolButton*>(&b);
    const Qt::ToolButtonStyle estilo = ferramenta ? ferramenta->toolButtonStyle() : Qt::ToolButtonTextBesideIcon;
    if (estilo == Qt::ToolButtonIconOnly)
        return 0;
    if (!b.icon().isNull() && estilo == Qt::ToolButtonTextUnderIcon)
        largura = std::max(largura, b.iconSize().width());
    else if (!b.icon().isNull() && estilo != Qt::ToolButtonTextOnly)
        largura += b.iconSize().width() + 4;
    if (qobject_cast<const QCheckBox*>(&b))
        largura += b.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &b) +
                   b.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &b);
    else if (qobject_cast<const QRadioButton*>(&b))
        largura += b.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &b) +
                   b.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &b);
    else
        largura += 4; // the button's own border
    return largura;
}

// The part of `w` its window shows: its rectangle cut by every parent's (a scroll area's viewport cuts the
// fields scrolled out of view).
QRect parteVisivel(const QWidget& w)
{
    QRect r(w.mapTo(w.window(), QPoint(0, 0)), w.size());
    for (const QWidget* p = w.parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        r &= QRect(p->mapTo(p->window(), QPoint(0, 0)), p->size());
    return r;
}

// What is wrong with the window `w` as it is on the screen now (empty: nothing).
QStringList problemas(QWidget& w)
{
    QStringList p;
    const QString nome = nomeDaClasse(w) + QStringLiteral(" \"") + w.windowTitle() + u'"';
    const QRect tela = (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QRect comMoldura = w.geometry().marginsAdded(vcl::windowFrame(w));
    // The window manager puts a maximised window on the work area, whatever its place before.
    const bool dentro = w.isMaximized() ? tela.size().expandedTo(comMoldura.size()) == tela.size() : tela.contains(comMoldura);
    if (!dentro)
        p << QStringLiteral("%1: janela em (%2,%3) %4 x %5 (com a moldura) fora da tela %6 x %7")
                 .arg(nome)
                 .arg(comMoldura.x())
                 .arg(comMoldura.y())
                 .arg(comMoldura.width())
                 .arg(comMoldura.height())
                 .arg(tela.width())
                 .arg(tela.height());
    if (QWidget* foco = w.focusWidget(); foco && foco->isVisible()) {
        const QRect inteiro(foco->mapTo(&w, QPoint(0, 0)), foco->size());
        if (parteVisivel(*foco) != inteiro || !QRect(QPoint(0, 0), w.size()).contains(inteiro) ||
            !tela.contains(QRect(foco->mapToGlobal(QPoint(0, 0)), foco->size())))
            p << QStringLiteral("%1: o campo com o cursor (%2) não está à vista").arg(nome, foco->objectName());
    }
    const auto botoes = w.findChildren<QAbstractButton*>();
    for (const QAbstractButton* b : botoes)
        if (b->isVisibleTo(&w) && !b->text().isEmpty() && b->width() < larguraDaLegenda(*b))
            p << QStringLiteral("%1: o botão \"%2\" (%3) tem %4 px, a legenda pede %5")
                     .arg(nome, b->text(), b->objectName())
                     .arg(b->width())
                     .arg(larguraDaLegenda(*b));
    if (!w.windowFlags().testFlag(Qt::FramelessWindowHint) && !w.isFullScreen()) {
        const int titulo = std::min(vcl::widthForTitle(tituloMostrado(w)), vcl::usableArea(w).width());
        if (w.width() < titulo)
            p << QStringLiteral("%1: %2 px, o título pede %3").arg(nome).arg(w.width()).arg(titulo);
    }
    return p;
}

// The mean grey of `image` over `r`.
double cinzaMedio(const QImage& image, const QRect& r)
{
    double soma = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++n)
            soma += qGray(image.pixel(x, y));
    return n ? soma / n : 0;
}

// Where a horizontal scroll bar draws its thumb and its groove, and whether the thumb, as drawn, stands out
// from the groove beside it as a thumb does (darker): empty when it does.
QString thumbDesenhado(QScrollBar& barra, QRect& polegar, QRect& calha)
{
    QStyleOptionSlider opcao;
    opcao.initFrom(&barra);
    opcao.subControls = QStyle::SC_All;
    opcao.orientation = barra.orientation();
    opcao.minimum = barra.minimum();
    opcao.maximum = barra.maximum();
    opcao.sliderPosition = barra.sliderPosition();
    opcao.sliderValue = barra.value();
    opcao.singleStep = barra.singleStep();
    opcao.pageStep = barra.pageStep();
    opcao.upsideDown = barra.invertedAppearance() != (barra.layoutDirection() == Qt::RightToLeft);
    polegar = barra.style()->subControlRect(QStyle::CC_ScrollBar, &opcao, QStyle::SC_ScrollBarSlider, &barra);
    calha = barra.style()->subControlRect(QStyle::CC_ScrollBar, &opcao, QStyle::SC_ScrollBarGroove, &barra);
    const QImage imagem = barra.grab().toImage();
    // The middle third of the bar's height, clear of the edges each part may draw.
    const int altura = barra.height() / 3;
    const QRect meioPolegar(polegar.left() + 4, altura, polegar.width() - 8, altura);
    const QRect resto = polegar.left() > calha.left() ? QRect(calha.left() + 2, altura, polegar.left() - calha.left() - 4, altura)
                                                      : QRect(polegar.right() + 2, altura, calha.right() - polegar.right() - 4, altura);
    if (meioPolegar.width() < 1 || resto.width() < 1)
        return QStringLiteral("sem polegar ou sem calha à vista");
    const double cinzaPolegar = cinzaMedio(imagem, meioPolegar);
    const double cinzaCalha = cinzaMedio(imagem, resto);
    if (cinzaPolegar > cinzaCalha - 40)
        return QStringLiteral("o polegar (cinza %1) não se destaca da calha (cinza %2)").arg(cinzaPolegar).arg(cinzaCalha);
    return {};
}

class JanelasNaTela : public janelateste::JanelaPrincipal {
protected:
    static void SetUpTestSuite()
    {
        JanelaPrincipal::SetUpTestSuite();
        // The program's own application setup: what it does to every window, it does here.
        static bool configurada = false;
        if (!std::exchange(configurada, true))
            ConfigurarAplicacao(*QCoreApplication::instance());
    }

    // Shows `w` as the program shows it (on top, active) and notes what is wrong with it.
    void verificar(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        abertas.insert(nomeDaClasse(w));
        erros << problemas(w);
        // In a window that scrolls, the cursor brought to its last field brings that field into view.
        if (w.findChild<QWidget*>(QStringLiteral("vclScreenFitScroll"))) {
            const auto campos = w.findChildren<QLineEdit*>();
            for (auto it = campos.crbegin(); it != campos.crend(); ++it)
                if ((*it)->isVisible() && (*it)->isEnabled()) {
                    (*it)->setFocus();
                    QCoreApplication::processEvents();
                    erros << problemas(w);
                    break;
                }
        }
        w.hide();
        QCoreApplication::processEvents();
    }

    std::set<QString> abertas;
    QStringList erros;
};

TEST_F(JanelasNaTela, TelaDaLojaEhADestaExecucao)
{
    // Run with QT_QPA_PLATFORM=offscreen:configfile=<a screen of this size>: on the plugin's default screen
    // the other tests would prove nothing about a shop's.
    const QString esperada = qEnvironmentVariable("ETIQUETA_TELA");
    if (esperada.isEmpty())
        GTEST_SKIP() << "ETIQUETA_TELA não definida";
    const QSize tela = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(QStringLiteral("%1x%2").arg(tela.width()).arg(tela.height()), esperada);
}

// The wide pickers show OK and Cancelar. The A4 picker of 18 fits the screen whole, its third column included;
// a picker wider than the screen scrolls sideways: it opens showing its left side, OK and Cancelar in sight
// outside what scrolls, and the scroll bar shows where the view is, its thumb at the start; moved to the end, the
// view shows the right side and the thumb is at the end.
TEST_F(JanelasNaTela, SeletoresLargosMostramOsBotoesEAOndeEstaAVista)
{
    TFImprimeEtiqueta& principal = abrir();
    vcl::bindFormVariable(FImprimeEtiqueta, &principal);
    testsupport::ModalAnswerer nenhumaPergunta;
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    struct Caso {
        QDialog* seletor;
        QStringList botoes;
        QStringList inteiros; // seen whole, without scrolling (none: the picker scrolls sideways)
    };
    const Caso casos[] = {
        {new TFProdutosEtiquetaA4(&principal),
         {QStringLiteral("btnBtn_QtdEtOk"), QStringLiteral("btnBtn_QtdCancel")},
         {QStringLiteral("edt3"), QStringLiteral("DBLookupComboBox3"), QStringLiteral("CE3ValorAVista")}},
        {new TFProdutoEtiqueta8x6DuasCarreiras(&principal), {QStringLiteral("btnGravar"), QStringLiteral("btnCancelar")}, {}},
    };
    for (const Caso& caso : casos) {
        QDialog& w = *caso.seletor;
        SCOPED_TRACE(w.windowTitle().toStdString());
        w.show();
        QApplication::setActiveWindow(&w);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(problemas(w).isEmpty()) << problemas(w).join(u'\n').toStdString();
        for (const QString& nome : caso.botoes) {
            auto* botao = w.findChild<QAbstractButton*>(nome);
            ASSERT_TRUE(botao) << nome.toStdString();
            const QRect inteiro(botao->mapTo(&w, QPoint(0, 0)), botao->size());
            EXPECT_EQ(parteVisivel(*botao), inteiro) << "\"" << botao->text().toStdString() << "\" fora da vista";
            EXPECT_TRUE(tela.contains(QRect(botao->mapToGlobal(QPoint(0, 0)), botao->size())))
                << "\"" << botao->text().toStdString() << "\" fora da tela";
        }
        auto* rolagem = w.findChild<QScrollArea*>(QStringLiteral("vclScreenFitScroll"));
        if (!caso.inteiros.isEmpty()) {
            EXPECT_FALSE(rolagem && rolagem->horizontalScrollBar()->isVisible()) << "a janela rola para os lados";
            for (const QString& nome : caso.inteiros) {
                auto* campo = w.findChild<QWidget*>(nome);
                ASSERT_TRUE(campo) << nome.toStdString();
                EXPECT_EQ(parteVisivel(*campo), QRect(campo->mapTo(&w, QPoint(0, 0)), campo->size()))
                    << nome.toStdString() << " cortado";
                EXPECT_TRUE(tela.contains(QRect(campo->mapToGlobal(QPoint(0, 0)), campo->size())))
                    << nome.toStdString() << " fora da tela";
            }
            w.hide();
            delete &w;
            continue;
        }
        ASSERT_TRUE(rolagem) << "mais larga que a tela, a janela rola";
        QScrollBar& barra = *rolagem->horizontalScrollBar();
        ASSERT_TRUE(barra.isVisible());
        ASSERT_GT(barra.maximum(), barra.minimum());
        QRect polegar, calha;
        // At the start: the view shows the left side and the thumb is at the start of its groove.
        EXPECT_EQ(barra.value(), barra.minimum());
        EXPECT_EQ(rolagem->widget()->x(), 0);
        QString desenho = thumbDesenhado(barra, polegar, calha);
        EXPECT_TRUE(desenho.isEmpty()) << desenho.toStdString();
        EXPECT_LE(polegar.left() - calha.left(), 1);
        // At the end: the view shows the right side and the thumb is at the end.
        barra.setValue(barra.maximum());
        QCoreApplication::processEvents();
        EXPECT_EQ(rolagem->widget()->geometry().right(), rolagem->viewport()->width() - 1);
        desenho = thumbDesenhado(barra, polegar, calha);
        EXPECT_TRUE(desenho.isEmpty()) << desenho.toStdString();
        EXPECT_LE(calha.right() - polegar.right(), 1);
        w.hide();
        delete &w;
    }
}

TEST_F(JanelasNaTela, CadaJanelaAbreNaTelaComOCursorAVista)
{
    TFImprimeEtiqueta& principal = abrir();
    vcl::bindFormVariable(FImprimeEtiqueta, &principal); // as the program's start-up holds it
    testsupport::ModalAnswerer nenhumaPergunta;
    // The forms the program creates at start, as it creates them.
    for (const CriacaoFormulario& f : OrdemCriacaoFormularios())
        if (f.posicao != 1 && f.criar)
            f.criar(&principal);
    // The ones created where they are used.
    auto* alerta = new TFAlerta(&principal);
    alerta->Preparar(QStringLiteral("Produto sem preço."), TTipoAlerta::TAConfirmaCancela, QStringLiteral("Sim"),
                     QStringLiteral("Não"));
    AjustarTamanhoAlerta(alerta, QStringLiteral("Produto sem preço."));
    auto* telaCheia = new TFAlertaTelaCheia(&principal);
    telaCheia->Preparar(QStringLiteral("Produto sem preço."), TTipoAlerta::TAPressioneESC, QString(), QString());
    telaCheia->setWindowState(Qt::WindowMaximized); // as the alert shows it
    new TFConfirmarDados(&principal);
    new TFEtiqueta10x5Mod3(&principal);
    new TFInfoProdutos(&principal);
    new TFInfoProdutosMod21(&principal);
    new TFInformacoesFabricante(&principal);
    new TFMensagemEtiqueta(&principal);
    new TFProdutosEtiqueta3x1PrecoMod39(&principal);
    new TFProdutosEtiqueta3x1PrecoMod40(&principal);
    new TFTamanhoCor(&principal);
    new TFValorEtiqueta(&principal);
    new TFValoresProdutosEtiqueta(&principal);
    new TFVerificaPrecoProdutoEtiqueta(&principal);
    new Tfdatahora(&principal);
    new TFDadosEtiquetaTecido(&principal);
    new TFStatusAtualizacao(&principal);
    auto provisoria = std::make_unique<JanelaPrincipalProvisoria>();

    verificar(principal);
    const auto filhas = principal.findChildren<QWidget*>();
    for (QWidget* w : filhas)
        if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            verificar(*w);
    {
        testsupport::ModalAnswerer provisoriaPergunta; // what its start-up asks is answered by closing it
        verificar(*provisoria);
    }

    // The message boxes, short and long, and the input box.
    testsupport::ModalAnswerer caixas;
    auto examinar = [this](QWidget* d) {
        abertas.insert(nomeDaClasse(*d));

        erros << problemas(*d);
    };
    caixas.expect().run(examinar).clickButton(QStringLiteral("OK"));
    caixas.expect().run(examinar).clickButton(QStringLiteral("OK"));
    caixas.expect().run(examinar).clickButton(QStringLiteral("Cancelar"));
    vcl::showMessage(QStringLiteral("Ok."));
    vcl::showMessage(QStringLiteral("Não foi possível imprimir: ").repeated(40));
    vcl::inputBox(QStringLiteral("Informe o código inicial"), QStringLiteral("Código"), QString());
    EXPECT_TRUE(caixas.done());

    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    // Every window class of the program was opened (a base class by one of its own).
    const auto janelas = classesDeJanelas();
    QStringList faltam;
    for (const auto& [classe, pai] : janelas) {
        bool aberta = abertas.count(classe) > 0;
        for (const auto& [outra, base] : janelas)
            for (QString p = base; !aberta && !p.isEmpty(); p = janelas.count(p) ? janelas.at(p) : QString())
                aberta = p == classe && abertas.count(outra) > 0;
        if (!aberta)
            faltam << classe;
    }
    EXPECT_TRUE(faltam.isEmpty()) << "janelas que o teste não abriu: " << faltam.join(u' ').toStdString();
    EXPECT_TRUE(janelas.count(QStringLiteral("TFImprimeEtiqueta")) && janelas.count(QStringLiteral("TFProdutosEtiquetaA4")))
        << "a busca das janelas nas fontes não achou as conhecidas";
}

} // namespace
