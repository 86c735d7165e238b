// The settings form on the offscreen platform over a real settings row: the lists it offers (models, print
// modes, the printers of the test CUPS server), "Gravar" writing the row and arquivo.ini, "Cancelar" writing
// nothing, a stored printer the system no longer knows kept with a warning, and two stations sharing the row.
#include "shell/TFConfiguracao.h"
#include "controls/FuncoesUteis.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/IniFile.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/platform/report/CupsRelay.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"
#include "ui_TFConfiguracao.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ScratchDatabase;
using testsupport::ServerKind;

namespace {

QStringList itens(const QComboBox* combo)
{
    QStringList lista;
    for (int i = 0; i < combo->count(); ++i)
        lista << combo->itemText(i);
    return lista;
}

class TFConfiguracaoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // CUPS is asked once per process: point it at the test server before the first question.
        if (const auto cups = testsupport::cupsPdfQueue())
            qputenv("CUPS_SERVER", cups->server.toUtf8());
    }

    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ASSERT_TRUE(pasta.isValid());
        DefinirPastaLogErro(pasta.path());
        banco = std::make_unique<ScratchDatabase>(ServerKind::Postgres, QStringLiteral("shell_configuracao"));
        banco->exec(
            QStringLiteral("CREATE TABLE configuracao (codconfiguracao serial PRIMARY KEY, versaobanco varchar(20));\n"
                           "INSERT INTO configuracao (versaobanco) VALUES (NULL);\n"));
        conexao = bancoteste::conectar(*banco);
        // The settings table as the program's own scripts make it.
        const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, AtualizacoesPrograma());
        ASSERT_NE(r.situacao, ResultadoAtualizacao::Situacao::Falhou) << r.motivo.toStdString();
        tabela = std::make_unique<db::Table>(conexao.get());
        AbrirConfiguracaoEtiqueta(*tabela);
        caminhoIni = QDir(pasta.path()).filePath(QStringLiteral("arquivo.ini"));

        form = std::make_unique<TFConfiguracao>();
        form->setTabela(tabela.get());
        form->setCaminhoArquivoIni(caminhoIni);
    }
    void TearDown() override
    {
        form.reset();
        tabela.reset();
        conexao.reset();
        banco.reset();
        DefinirPastaLogErro(QString());
    }

    QVariant noBanco(const char* coluna)
    {
        return conexao->selectValue(QStringLiteral("SELECT %1 FROM imprimeetiqueta").arg(QLatin1String(coluna)));
    }

    QTemporaryDir pasta;
    std::unique_ptr<ScratchDatabase> banco;
    std::unique_ptr<db::Connection> conexao;
    std::unique_ptr<db::Table> tabela;
    std::unique_ptr<TFConfiguracao> form;
    QString caminhoIni;
};

TEST_F(TFConfiguracaoTest, OffersTheModelNamesPrintModesAndInstalledPrinters)
{
    REQUIRE_CUPS();
    const QString fila = testsupport::cupsPdfQueue()->queue;
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(fila));

    form->show();
    form->hide();
    form->show(); // shown twice: each printer listed once
    Ui::TFConfiguracao& ui = *form->ui;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Configuração"));

    const QStringList modelos = itens(ui.ComboBox1);
    EXPECT_EQ(modelos, ModelosEtiqueta());
    ASSERT_EQ(modelos.size(), 240);
    EXPECT_EQ(modelos.first(), QStringLiteral("3cm Largura x 1cm Altura = 3 Etiquetas MOD 1"));
    EXPECT_EQ(modelos.last(), QStringLiteral("10cm Largura X 4 cm Altura =  2 Etiquetas Est."));
    EXPECT_TRUE(modelos.contains(QStringLiteral("3,5cm Largura X  4,5cm Altura = 2 Etiquetas")));
    EXPECT_TRUE(modelos.contains(QStringLiteral("10cm Largura x 8cm ALtura = 2 Etiq.")));
    EXPECT_EQ(QStringList(modelos).removeDuplicates(), 0);

    const QStringList ofertas = itens(ui.ComboBox4);
    ASSERT_EQ(ofertas.size(), 15);
    EXPECT_EQ(ofertas.first(), QStringLiteral("Oferta A4 Mod 1"));
    EXPECT_EQ(ofertas.at(6), QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD Promo"));
    EXPECT_EQ(ofertas.last(), QStringLiteral("10cm Largura x 3cm  Altura = 1 Et. MOD4"));

    const QStringList modos = {QStringLiteral("Impressão Direta"), QStringLiteral("Visualizar Impressão")};
    EXPECT_EQ(itens(ui.ComboBox2), modos);
    EXPECT_EQ(itens(ui.ComboBox5), modos);

    for (QComboBox* combo : {ui.ComboBox3, ui.ComboBox6, ui.ComboBox7}) {
        EXPECT_EQ(itens(combo), QPrinterInfo::availablePrinterNames()) << combo->objectName().toStdString();
        EXPECT_EQ(itens(combo).count(fila), 1);
    }
    EXPECT_EQ(ui.ComboBox1->currentText(), QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
    EXPECT_EQ(ui.ComboBox2->currentText(), QStringLiteral("Impressão Direta"));
    EXPECT_TRUE(ui.RGOpcaoEtiqueta_0->isChecked()); // 'Padrão', the database default
    EXPECT_FALSE(ui.LbAvisoImpressora->isVisible());
}

TEST_F(TFConfiguracaoTest, GravarWritesTheRowAndTheStationSwitch)
{
    form->setListaImpressoras([] { return QStringList{QStringLiteral("Zebra"), QStringLiteral("Elgin L42")}; });
    form->show();
    Ui::TFConfiguracao& ui = *form->ui;
    const QString modelo = QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri.");
    ui.ComboBox1->setCurrentIndex(ui.ComboBox1->findText(modelo, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui.ComboBox2->setCurrentIndex(1);
    ui.ComboBox3->setCurrentIndex(1);
    ui.ComboBox4->setCurrentIndex(0);
    ui.ComboBox7->setEditText(QStringLiteral("Impressora digitada"));
    ui.Edit1->setText(QStringLiteral("Açougue São João Ltda"));
    ui.EdtCodigoSim->setText(QStringLiteral("123"));
    ui.RadioGroup1_1->setChecked(true);
    ui.rgcodbarraauto_1->setChecked(true);
    ui.RGOpcaoEtiqueta_2->setChecked(true);
    ui.DBCheckBox15->setChecked(true);
    ui.DBCheckBox18->setChecked(true);
    ui.cbEtiquetaMobile->setChecked(true);

    QSignalSpy gravada(form.get(), &TFConfiguracao::configuracaoGravada);
    testsupport::ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    QTest::mouseClick(ui.BitBtn1, Qt::LeftButton);
    ASSERT_TRUE(dialogos.waitDone());
    EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Configuração Salva com Sucesso"));
    EXPECT_EQ(gravada.count(), 1);
    EXPECT_FALSE(form->isVisible());

    EXPECT_EQ(noBanco("modelo").toString(), modelo);
    EXPECT_EQ(noBanco("tipoimpressao").toString(), QStringLiteral("Visualizar Impressão"));
    EXPECT_EQ(noBanco("selecaoimpressora").toString(), QStringLiteral("Elgin L42"));
    EXPECT_EQ(noBanco("modeloetiquetaoferta").toString(), QStringLiteral("Oferta A4 Mod 1"));
    EXPECT_EQ(noBanco("impressoraetiqueta3carreiras").toString(), QStringLiteral("Impressora digitada"));
    EXPECT_EQ(noBanco("razaosocialnomealternativo").toString(), QStringLiteral("Açougue São João Ltda"));
    EXPECT_EQ(noBanco("codigosim").toString(), QStringLiteral("123"));
    EXPECT_EQ(noBanco("imprimirestoque").toBool(), true);
    EXPECT_EQ(noBanco("codbarraauto").toInt(), 1);
    EXPECT_EQ(noBanco("opcaoescolheretiqueta").toString(), QStringLiteral("Etiqueta de Oferta"));
    EXPECT_EQ(noBanco("etiquetamobile").toBool(), true);
    EXPECT_EQ(noBanco("utilizarpesquisacodalternativoa").toBool(), true);
    EXPECT_EQ(noBanco("impressaounica").toBool(), false);
    EXPECT_EQ(vcl::IniFile(caminhoIni).readString(QStringLiteral("Etiqueta"), QStringLiteral("EtiquetaMobile"), {}),
              QStringLiteral("1"));

    // Shown again, the form reads back what was saved.
    form->show();
    EXPECT_EQ(ui.ComboBox1->currentText(), modelo);
    EXPECT_EQ(ui.ComboBox7->currentText(), QStringLiteral("Impressora digitada"));
    EXPECT_TRUE(ui.DBCheckBox15->isChecked());
    EXPECT_TRUE(ui.cbEtiquetaMobile->isChecked());
    EXPECT_TRUE(ui.RGOpcaoEtiqueta_2->isChecked());
}

// Two stations share the settings row: station B writes through a connection of its own, as its program would.
class TFConfiguracaoDuasEstacoesTest : public TFConfiguracaoTest {
protected:
    void SetUp() override
    {
        TFConfiguracaoTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conexaoB = bancoteste::conectar(*banco);
        tabelaB = std::make_unique<db::Table>(conexaoB.get());
        AbrirConfiguracaoEtiqueta(*tabelaB);
        form->setListaImpressoras([] { return QStringList{QStringLiteral("Zebra")}; });
    }
    void TearDown() override
    {
        tabelaB.reset();
        conexaoB.reset();
        TFConfiguracaoTest::TearDown();
    }
    void gravarNaEstacaoB(const char* coluna, const QVariant& valor)
    {
        tabelaB->edit();
        tabelaB->fieldByName(QLatin1String(coluna)).setValue(valor);
        tabelaB->post();
        tabelaB->applyUpdates();
    }
    // Clicks "Gravar" (on station A's form unless another is given) and answers the message it shows; returns
    // that message.
    QString gravar(TFConfiguracao* janela = nullptr)
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QTest::mouseClick((janela ? janela : form.get())->ui->BitBtn1, Qt::LeftButton);
        if (!dialogos.waitDone())
            return QStringLiteral("(nenhuma mensagem)");
        return dialogos.shown().at(0).text;
    }

    const QString modeloB = QStringLiteral("10,5cm Largura x 6cm Altura = 3 Etiquetas Mod 3");
    const QString modeloPadrao = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");
    const QString salva = QStringLiteral("Configuração Salva com Sucesso");
    std::unique_ptr<db::Connection> conexaoB;
    std::unique_ptr<db::Table> tabelaB;
};

// Station B saved a model after station A read the row: A's form shows B's model, and saving an unrelated
// change on A keeps it; A's prints use the row as saved.
TEST_F(TFConfiguracaoDuasEstacoesTest, OpeningShowsWhatTheDatabaseHoldsAndSavingKeepsIt)
{
    ASSERT_TRUE(ModelosEtiqueta().contains(modeloB));
    gravarNaEstacaoB("modelo", modeloB);
    gravarNaEstacaoB("imprimirestoque", true);
    QSignalSpy relida(form.get(), &TFConfiguracao::configuracaoRelida);
    form->show();
    Ui::TFConfiguracao& ui = *form->ui;
    EXPECT_EQ(ui.ComboBox1->currentText(), modeloB);
    EXPECT_TRUE(ui.RadioGroup1_1->isChecked());
    EXPECT_EQ(relida.count(), 1); // the main window's "Estoque" button follows
    EXPECT_EQ(tabela->fieldByName(QStringLiteral("modelo")).asString(), modeloB);

    ui.Edit3->setText(QStringLiteral("Rodapé da estação A"));
    EXPECT_EQ(gravar(), salva);
    EXPECT_EQ(noBanco("modelo").toString(), modeloB);
    EXPECT_EQ(noBanco("rodapeetiquetas").toString(), QStringLiteral("Rodapé da estação A"));
    EXPECT_EQ(tabela->fieldByName(QStringLiteral("modelo")).asString(), modeloB);
    EXPECT_EQ(tabela->fieldByName(QStringLiteral("rodapeetiquetas")).asString(), QStringLiteral("Rodapé da estação A"));

    // Opened again, the form shows the saved row; a model chosen on A is written even when it is the one A
    // had read before B's change.
    form->show();
    EXPECT_EQ(ui.ComboBox1->currentText(), modeloB);
    ui.ComboBox1->setCurrentIndex(ui.ComboBox1->findText(modeloPadrao, Qt::MatchExactly | Qt::MatchCaseSensitive));
    EXPECT_EQ(gravar(), salva);
    EXPECT_EQ(noBanco("modelo").toString(), modeloPadrao);
}

// Stations A and B each have the settings window open; B saves a model and "Impressão Única de Etiqueta".
// A's "Gravar" then overwrites nothing and names what B changed; A's window shows B's values there and keeps A's
// own changes to the other settings (a text, a box, a printer, a radio choice), unsaved; a second "Gravar"
// writes both. A's change to the model B also changed gives way to B's and is named.
TEST_F(TFConfiguracaoDuasEstacoesTest, ASaveRefusedForAnotherStationsChangeKeepsThisUsersOtherChanges)
{
    TFConfiguracao formB;
    formB.setTabela(tabelaB.get());
    formB.setCaminhoArquivoIni(QDir(pasta.path()).filePath(QStringLiteral("arquivoB.ini")));
    formB.setListaImpressoras([] { return QStringList{QStringLiteral("Zebra")}; });
    form->setListaImpressoras([] { return QStringList{QStringLiteral("Zebra"), QStringLiteral("Argox")}; });
    form->show();
    formB.show();
    Ui::TFConfiguracao& ui = *form->ui;
    EXPECT_EQ(ui.ComboBox1->currentText(), modeloPadrao);
    const QString modeloA = QStringLiteral("6cm Largura x 4cm Altura = 1 Etiqueta MOD1");
    ASSERT_TRUE(ModelosEtiqueta().contains(modeloA));

    formB.ui->ComboBox1->setCurrentIndex(formB.ui->ComboBox1->findText(modeloB));
    formB.ui->DBCheckBox11->setChecked(true);
    EXPECT_EQ(gravar(&formB), salva);

    QSignalSpy gravada(form.get(), &TFConfiguracao::configuracaoGravada);
    ui.ComboBox1->setCurrentIndex(ui.ComboBox1->findText(modeloA));
    ui.Edit3->setText(QStringLiteral("Rodapé da estação A"));
    ui.DBCheckBox13->setChecked(true);
    ui.ComboBox3->setCurrentIndex(ui.ComboBox3->findText(QStringLiteral("Argox")));
    ui.RGOpcaoEtiqueta_2->setChecked(true);
    const QString aviso = gravar();
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("A configuração foi alterada em outra estação"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("mudou \"Modelo Etiqueta\", \"Impressão Única de Etiqueta\":")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("Sua alteração em \"Modelo Etiqueta\" foi substituída")))
        << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("Rodapé"))) << aviso.toStdString();
    EXPECT_EQ(gravada.count(), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(noBanco("modelo").toString(), modeloB);
    EXPECT_TRUE(noBanco("impressaounica").toBool());
    EXPECT_TRUE(noBanco("rodapeetiquetas").toString().isEmpty());
    EXPECT_FALSE(noBanco("etiquetacomfundopreto").toBool());
    EXPECT_FALSE(QFile::exists(caminhoIni));
    // B's values where B changed the row; A's own changes elsewhere, still only on the screen.
    EXPECT_EQ(ui.ComboBox1->currentText(), modeloB);
    EXPECT_TRUE(ui.DBCheckBox11->isChecked());
    EXPECT_EQ(ui.Edit3->text(), QStringLiteral("Rodapé da estação A"));
    EXPECT_TRUE(ui.DBCheckBox13->isChecked());
    EXPECT_EQ(ui.ComboBox3->currentText(), QStringLiteral("Argox"));
    EXPECT_TRUE(ui.RGOpcaoEtiqueta_2->isChecked());
    EXPECT_EQ(tabela->fieldByName(QStringLiteral("modelo")).asString(), modeloB);
    EXPECT_TRUE(tabela->fieldByName(QStringLiteral("rodapeetiquetas")).asString().isEmpty());
    EXPECT_FALSE(tabela->updatesPending());

    EXPECT_EQ(gravar(), salva);
    EXPECT_EQ(gravada.count(), 1);
    EXPECT_EQ(noBanco("modelo").toString(), modeloB);
    EXPECT_TRUE(noBanco("impressaounica").toBool());
    EXPECT_EQ(noBanco("rodapeetiquetas").toString(), QStringLiteral("Rodapé da estação A"));
    EXPECT_TRUE(noBanco("etiquetacomfundopreto").toBool());
    EXPECT_EQ(noBanco("selecaoimpressora").toString(), QStringLiteral("Argox"));
    EXPECT_EQ(noBanco("opcaoescolheretiqueta").toString(), QStringLiteral("Etiqueta de Oferta"));
}

// A change of a column the form does not show (the main window's last search), or one the screen does not
// show (a text never saved, NULL, saved empty by another station's window), is no conflict; a row locked by a
// station saving at that moment makes "Gravar" wait a bounded time and say that nothing was saved.
TEST_F(TFConfiguracaoDuasEstacoesTest, OtherColumnsAreNoConflictAndALockedRowIsABoundedWait)
{
    form->show();
    Ui::TFConfiguracao& ui = *form->ui;
    conexaoB->execute(QStringLiteral("UPDATE imprimeetiqueta SET ultimapesquisa = 'ARROZ'"));
    ASSERT_TRUE(noBanco("razaosocialnomealternativo").isNull());
    conexaoB->execute(QStringLiteral("UPDATE imprimeetiqueta SET razaosocialnomealternativo = ''"));
    ui.Edit3->setText(QStringLiteral("Primeiro rodapé"));
    EXPECT_EQ(gravar(), salva);
    EXPECT_EQ(noBanco("rodapeetiquetas").toString(), QStringLiteral("Primeiro rodapé"));
    EXPECT_EQ(noBanco("ultimapesquisa").toString(), QStringLiteral("ARROZ"));

    form->show();
    // Before the bound existed the write waited for the lock without end; the test's own limit stops that.
    conexao->execute(QStringLiteral("SET statement_timeout = 30000"));
    db::Transaction travaB(*conexaoB);
    conexaoB->selectValue(QStringLiteral("SELECT codimprimeetiqueta FROM imprimeetiqueta FOR UPDATE"));
    QStringList erros;
    const auto anterior = vcl::setExceptionHook([&](const QString& m) { erros << m; });
    ui.Edit3->setText(QStringLiteral("Segundo rodapé"));
    QTest::mouseClick(ui.BitBtn1, Qt::LeftButton);
    vcl::setExceptionHook(anterior);
    travaB.rollback();
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros.at(0), QStringLiteral("A configuração não foi gravada: outra estação está gravando a "
                                          "configuração neste momento; tente de novo em instantes"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(noBanco("rodapeetiquetas").toString(), QStringLiteral("Primeiro rodapé"));
    EXPECT_EQ(tabela->fieldByName(QStringLiteral("rodapeetiquetas")).asString(), QStringLiteral("Primeiro rodapé"));
    EXPECT_FALSE(tabela->updatesPending());
    EXPECT_EQ(gravar(), salva);
    EXPECT_EQ(noBanco("rodapeetiquetas").toString(), QStringLiteral("Segundo rodapé"));
}

// A model or print mode is one of its list: a stored value in other letter case selects that item and is
// saved as the item; a text outside the list is shown with a warning and cannot be saved.
TEST_F(TFConfiguracaoTest, ListSettingsMatchTheListCaseBlindAndTakeNoFreeText)
{
    const auto gravarNaTabela = [this](const char* coluna, const QString& valor) {
        tabela->edit();
        tabela->fieldByName(QLatin1String(coluna)).setValue(valor);
        tabela->post();
        tabela->applyUpdates();
    };
    gravarNaTabela("modeloetiquetaoferta", QStringLiteral("oferta a4 mod 1"));
    gravarNaTabela("tipoimpressao", QStringLiteral("IMPRESSÃO DIRETA"));
    gravarNaTabela("tipoimpressaooferta", QStringLiteral("Visualizar Impresso"));
    form->setListaImpressoras([] { return QStringList{QStringLiteral("Zebra")}; });
    form->show();
    Ui::TFConfiguracao& ui = *form->ui;
    EXPECT_EQ(ui.ComboBox4->currentIndex(), 0);
    EXPECT_EQ(ui.ComboBox4->currentText(), QStringLiteral("Oferta A4 Mod 1"));
    EXPECT_EQ(ui.ComboBox2->currentText(), QStringLiteral("Impressão Direta"));
    EXPECT_EQ(ui.ComboBox5->currentIndex(), -1);
    EXPECT_EQ(ui.ComboBox5->currentText(), QStringLiteral("Visualizar Impresso"));
    EXPECT_TRUE(ui.LbAvisoImpressora->isVisible());
    EXPECT_TRUE(ui.LbAvisoImpressora->text().contains(QStringLiteral("\"Visualizar Impresso\" não é um item da lista")))
        << ui.LbAvisoImpressora->text().toStdString();

    // Free text in any of the four boxes: said, nothing written, the form stays open on that box.
    const struct {
        QComboBox* combo;
        const char* texto;
    } livres[] = {{ui.ComboBox2, "Visualizar Impresso"},
                  {ui.ComboBox1, "10cm Largura x 3cm Altura = 1 Etiqueta"}, // one blank too few
                  {ui.ComboBox4, "Oferta A4"}};
    for (const auto& l : livres) {
        SCOPED_TRACE(l.texto);
        const QString antes = l.combo->currentText();
        l.combo->setEditText(QString::fromUtf8(l.texto));
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QTest::mouseClick(ui.BitBtn1, Qt::LeftButton);
        ASSERT_TRUE(dialogos.waitDone());
        EXPECT_TRUE(dialogos.shown().at(0).text.startsWith(u'"' + QString::fromUtf8(l.texto) + u'"'))
            << dialogos.shown().at(0).text.toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->focusWidget(), l.combo);
        EXPECT_EQ(noBanco("tipoimpressao").toString(), QStringLiteral("IMPRESSÃO DIRETA"));
        EXPECT_FALSE(tabela->updatesPending());
        l.combo->setEditText(antes);
    }
    // The stored offer mode outside the list must be chosen again before anything is saved.
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QTest::mouseClick(ui.BitBtn1, Qt::LeftButton);
        ASSERT_TRUE(dialogos.waitDone());
        EXPECT_TRUE(form->isVisible());
    }

    // Typed in other letter case, a mode is saved as the list has it.
    ui.ComboBox2->setEditText(QStringLiteral("visualizar impressão"));
    ui.ComboBox5->setEditText(QStringLiteral("IMPRESSÃO DIRETA"));
    testsupport::ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    QTest::mouseClick(ui.BitBtn1, Qt::LeftButton);
    ASSERT_TRUE(dialogos.waitDone());
    EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Configuração Salva com Sucesso"));
    EXPECT_EQ(noBanco("tipoimpressao").toString(), QStringLiteral("Visualizar Impressão"));
    EXPECT_EQ(noBanco("tipoimpressaooferta").toString(), QStringLiteral("Impressão Direta"));
    EXPECT_EQ(noBanco("modeloetiquetaoferta").toString(), QStringLiteral("Oferta A4 Mod 1"));
    EXPECT_EQ(noBanco("modelo").toString(), QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
}

// "Cancelar", Escape and the close box alike: the same message, nothing written, nothing left pending.
TEST_F(TFConfiguracaoTest, CancelarEscapeOrCloseBoxWritesNothing)
{
    form->setListaImpressoras([] { return QStringList{QStringLiteral("Zebra")}; });
    for (const char* saida : {"Cancelar", "Esc", "fechar"}) {
        SCOPED_TRACE(saida);
        form->show();
        Ui::TFConfiguracao& ui = *form->ui;
        ui.ComboBox1->setCurrentIndex(0);
        ui.ComboBox3->setCurrentIndex(0);
        ui.DBCheckBox11->setChecked(true);
        ui.cbEtiquetaMobile->setChecked(true);
        ui.Edit3->setText(QStringLiteral("Rodapé"));

        QSignalSpy gravada(form.get(), &TFConfiguracao::configuracaoGravada);
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        if (QLatin1String(saida) == QLatin1String("Cancelar"))
            QTest::mouseClick(ui.BitBtn2, Qt::LeftButton);
        else if (QLatin1String(saida) == QLatin1String("Esc"))
            QTest::keyClick(form.get(), Qt::Key_Escape);
        else
            form->close();
        ASSERT_TRUE(dialogos.waitDone());
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Cancelado com Sucesso"));
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(gravada.count(), 0);

        EXPECT_EQ(noBanco("modelo").toString(), QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
        EXPECT_TRUE(noBanco("selecaoimpressora").isNull());
        EXPECT_FALSE(noBanco("impressaounica").toBool());
        EXPECT_TRUE(noBanco("rodapeetiquetas").isNull());
        EXPECT_FALSE(QFile::exists(caminhoIni));
        // Nothing is left pending in the row other readers see, and the model choice is back to the stored one.
        EXPECT_FALSE(tabela->updatesPending());
        EXPECT_FALSE(tabela->fieldByName(QStringLiteral("impressaounica")).asBoolean());
        EXPECT_EQ(ui.ComboBox1->currentText(), QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
    }
}

TEST_F(TFConfiguracaoTest, PrinterNoLongerInstalledKeepsItsNameWithAWarning)
{
    conexao->execute(QStringLiteral("UPDATE imprimeetiqueta SET selecaoimpressora = 'Argox Removida', "
                                    "modeloetiquetaoferta = 'Modelo Antigo Digitado'"));
    AbrirConfiguracaoEtiqueta(*tabela);
    form->setListaImpressoras([] { return QStringList{QStringLiteral("Zebra")}; });
    form->show();
    Ui::TFConfiguracao& ui = *form->ui;
    EXPECT_EQ(ui.ComboBox3->currentText(), QStringLiteral("Argox Removida"));
    EXPECT_EQ(form->impressorasAusentes(), QStringList{QStringLiteral("Argox Removida")});
    EXPECT_TRUE(ui.LbAvisoImpressora->isVisible());
    EXPECT_TRUE(ui.LbAvisoImpressora->text().contains(QStringLiteral("\"Argox Removida\"")));
    EXPECT_EQ(ui.ComboBox4->currentText(), QStringLiteral("Modelo Antigo Digitado"));
    EXPECT_TRUE(ui.ComboBox6->currentText().isEmpty()); // nothing stored, nothing invented

    testsupport::ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    QTest::mouseClick(ui.BitBtn1, Qt::LeftButton);
    ASSERT_TRUE(dialogos.waitDone());
    EXPECT_EQ(noBanco("selecaoimpressora").toString(), QStringLiteral("Argox Removida"));
    EXPECT_EQ(noBanco("modeloetiquetaoferta").toString(), QStringLiteral("Modelo Antigo Digitado"));

    // Showing again lists the kept name once.
    form->show();
    EXPECT_EQ(itens(ui.ComboBox3).count(QStringLiteral("Argox Removida")), 1);
}

// A print server that accepts connections and never answers: the form opens within seconds, says the server
// did not answer, and calls no stored printer missing; the stored name is kept.
TEST_F(TFConfiguracaoTest, ASilentPrintServerIsNamedAndNoStoredPrinterIsCalledMissing)
{
    conexao->execute(QStringLiteral("UPDATE imprimeetiqueta SET selecaoimpressora = 'Zebra Instalada'"));
    AbrirConfiguracaoEtiqueta(*tabela);
    const QByteArray servidor = qgetenv("CUPS_SERVER");
    const auto restaurar = qScopeGuard([&] { qputenv("CUPS_SERVER", servidor); });
    reporttest::CupsRelay calado(QStringLiteral("127.0.0.1:1"));
    calado.freeze();
    qputenv("CUPS_SERVER", calado.server().toUtf8());

    QElapsedTimer relogio;
    relogio.start();
    form->show();
    EXPECT_LT(relogio.elapsed(), 60000); // a lookup's 10 s limit, not libcups's endless wait
    Ui::TFConfiguracao& ui = *form->ui;
    EXPECT_EQ(ui.ComboBox3->currentText(), QStringLiteral("Zebra Instalada"));
    EXPECT_TRUE(form->impressorasAusentes().isEmpty());
    EXPECT_TRUE(ui.LbAvisoImpressora->isVisible());
    EXPECT_EQ(ui.LbAvisoImpressora->text(),
              QStringLiteral("Não foi possível listar as impressoras: o CUPS não respondeu (%1); os nomes gravados "
                             "foram mantidos.")
                  .arg(calado.server()));
}

// "Gravar" with no settings row loaded: the handler's error is shown from the click itself (it never unwinds
// through Qt's frames into the test), and the button still answers the next click.
TEST(TFConfiguracaoSemTabela, GravarShowsTheErrorAndTheNextClickWorks)
{
    QStringList mostradas;
    const auto anterior = vcl::setExceptionHook([&](const QString& m) { mostradas << m; });
    TFConfiguracao form; // not shown: showing finds no row and disables the button
    QTest::mouseClick(form.ui->BitBtn1, Qt::LeftButton);
    QTest::mouseClick(form.ui->BitBtn1, Qt::LeftButton);
    vcl::setExceptionHook(anterior);
    const QString erro = QStringLiteral(
        "A configuração de etiquetas não está carregada: verifique a conexão com o banco de dados.");
    EXPECT_EQ(mostradas, QStringList({erro, erro}));
}

} // namespace
