// The layouts of the hand-typed label forms and of the marked-product sheets, as a shop gets them: at their
// catalogue page size, drawn by the render-layout tool (the customer labels from the demo shop's customer and
// address, the others from variables), the sheet's barcodes read back by zbar from a 203 dpi raster, and no
// text cut or leaving its place at the longest values the forms hand them.
#include "jobs/FolhasMarcador.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageRenderer.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/shell/BancoTeste.h"
#include "tests/shell/mainwindow/LojaDemo.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using testsupport::ScratchDatabase;

namespace {

// One layout and the form that owns it. doBanco chooses the render arguments: the database and a
// volume variable, or plain variables.
struct LayoutForm {
    const char* dono;
    const char* nome;
    bool doBanco; // reads the customer and the shop's address
};

const LayoutForm Layouts[] = {
    {"TFEtiquetaCliente", "frxREtiquetaCliente", true},
    {"TFEtiquetaCliente", "frxR6x31Etiqueta", true},
    {"TFEtiquetaCliente", "frxREtiqueta6x9MOD2", true},
    {"TFEtiquetaAvulsaMod1", "frxRAvulsaMOD1", false},
    {"TFEtiquetaAvulsaMod6", "frxRAvulsaMOD6", false},
    {"TFEtiquetaAvulsaMod6", "frxRAvulsaMOD7", false},
    {"TFEtiquetaAvulsaBlackFriday", "frxReportBlackFriday", false},
    {"TFEtiquetaAvulsaOtica", "frxREtiquetaparaOtica", false},
    {"TFListaProdutosMarcador", "frxREtiquetas65x1ComPreco", false},
    {"TFListaProdutosMarcador", "frxREtiquetas65Et2Precos", false},
    {"TFListaProdutosMarcador", "frxREtiquetas30x1", false},
    {"TFListaProdutosMarcador", "frxRA43x8Et", false},
};

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Valid EAN-13 codes: 789 + nine digits + the check digit.
QString ean13(int n)
{
    // n is padded to nine digits after 789. For example, n = 1001 gives "789000001001".
    QString c = QStringLiteral("789%1").arg(n, 9, 10, QChar(u'0'));
    // The 12 digits are weighted 1 and 3 alternately, starting with 1. For "789000001001" the sum
    // is 7+24+9+1+3 = 44, so the check digit is (10−4)%10 = 6, giving "7890000010016". The outer
    // %10 turns a sum that is a multiple of 10 into 0 rather than 10.
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += (c[i].digitValue()) * (i % 2 ? 3 : 1);
    return c + QString::number((10 - soma % 10) % 10);
}

class LayoutsEtiquetasAvulsasTest : public ::testing::Test {
protected:
    // Without a server, banco stays null. The one database is built once for the suite and deleted
    // in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        banco = new ScratchDatabase(testsupport::ServerKind::Postgres, QStringLiteral("jobs_layouts_avulsas"));
        lojademo::carregar(*banco, 60);
    }
    static void TearDownTestSuite()
    {
        delete banco;
        banco = nullptr;
    }
    // This dereferences banco, so it is only reached after REQUIRE_POSTGRES in the render test.
    static QString conninfo()
    {
        return banco->conninfo();
    }
    static inline ScratchDatabase* banco = nullptr;
};

} // namespace

TEST_F(LayoutsEtiquetasAvulsasTest, EachRendersAtItsCatalogueSizeAndTheSheetsBarcodesReadBack)
{
    REQUIRE_POSTGRES();
    QTemporaryDir pasta;
    for (const LayoutForm& m : Layouts) {
        SCOPED_TRACE(m.nome);
        // The catalogue entry gives the page size in mm that the image size is compared with.
        const LayoutCatalogo* cat = LayoutDoCatalogo(L(m.dono), L(m.nome));
        ASSERT_NE(cat, nullptr);
        QStringList args = {QStringLiteral("--layout"), L(m.dono) + u'/' + L(m.nome), QStringLiteral("--dpi"),
                            QStringLiteral("203")};
        // Only the 65-cell sheet adds expected codes. For every other layout this stays empty, so
        // the comparison at the end requires that nothing decodes.
        QStringList codigos;
        if (m.doBanco)
            args << QStringLiteral("--db") << conninfo() << QStringLiteral("--var") << QStringLiteral("volume=2 de 5");
        else if (QLatin1String(m.nome) == QLatin1String("frxREtiquetas65x1ComPreco"))
            for (int k = 1; k <= 65; ++k) {
                // ean13(1001) through ean13(1065) give 65 distinct valid codes, one per cell, with
                // descriptions "PRODUTO k" and prices "k,99".
                codigos << ean13(1000 + k);
                args << QStringLiteral("--var") << QStringLiteral("codigo%1=%2").arg(k).arg(codigos.last())
                     << QStringLiteral("--var") << QStringLiteral("descricao%1=PRODUTO %1").arg(k)
                     << QStringLiteral("--var") << QStringLiteral("preco%1=%2,99").arg(k).arg(k);
            }
        else
            args << QStringLiteral("--var") << QStringLiteral("EdtDescricao=PICANHA BOVINA") << QStringLiteral("--var")
                 << QStringLiteral("EdtValor=59,9") << QStringLiteral("--var") << QStringLiteral("EdtUnidade=KG")
                 << QStringLiteral("--var") << QStringLiteral("referencia=ARMACAO RAY-BAN 5154")
                 << QStringLiteral("--var") << QStringLiteral("valor=R$ 459,9") << QStringLiteral("--var")
                 << QStringLiteral("lbl1=2") << QStringLiteral("--var") << QStringLiteral("produto1=CAFE TORRADO")
                 << QStringLiteral("--var") << QStringLiteral("descricao1=CAFE TORRADO") << QStringLiteral("--var")
                 << QStringLiteral("codigo1=2001");
        const QString png = pasta.filePath(QLatin1String(m.nome) + QStringLiteral(".png"));
        args << QStringLiteral("--out") << png;
        // This stays −1 unless run reports an exit code, so a tool that never ran fails the
        // assertion.
        int saida = -1;
        const QString mensagens =
            reporttest::run(testsupport::binaryDir() + QStringLiteral("/bin/render-layout"), args, &saida);
        ASSERT_EQ(saida, 0) << mensagens.toStdString();
        const QImage imagem(png);
        // mm is converted to pixels at 203 dpi. For example, 100 mm gives 100/25.4×203 ≈ 799.2,
        // which rounds to 799 px.
        EXPECT_EQ(imagem.width(), qRound(cat->largura / 25.4 * 203));
        EXPECT_EQ(imagem.height(), qRound(cat->altura / 25.4 * 203));
        EXPECT_GT(reporttest::inkPixels(imagem), 0);
        QStringList lidos;
        // Only the field after the first colon of each decoded line is kept.
        for (const QString& l : reporttest::decodeFile(png))
            lidos << l.section(u':', 1);
        // Both lists are sorted so the order of the codes on the page does not matter.
        lidos.sort();
        codigos.sort();
        EXPECT_EQ(lidos.join(u' ').toStdString(), codigos.join(u' ').toStdString());
    }
}

TEST_F(LayoutsEtiquetasAvulsasTest, NoTextIsCutAtTheLongestValues)
{
    // The value is UTF-8 with accented letters. It is the default for any declared variable that
    // no rule below matches.
    const QString longa = L("ARMAÇÃO ÓCULOS DE GRAU ACETATO TARTARUGA COM HASTE DE METAL 54-18-145 LINHA PREMIUM");
    const QStringList camposCliente = {L("razaosocialnome"), L("logradouro"), L("numero"),    L("complemento"),
                                       L("bairro"),          L("nomecidade"), L("uf"),        L("cep"),
                                       L("razaosocial"),     L("nomefantasia"), L("telefone")};
    // One over-long row serves both the customer dataset and the issuer dataset.
    report::MemoryDataSource clienteLongo(L("frxDBDQClienteEtiqueta"), camposCliente);
    clienteLongo.addRow({L("SUPERMERCADO E PANIFICADORA BOM PRECO DO BAIRRO JARDIM DAS FLORES L"),
                         L("AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA QUADRA 12"), L("12345-A"),
                         L("BLOCO B APARTAMENTO 1203 TORRE NORTE EDIFICIO RESIDENCIAL"),
                         L("JARDIM DAS ACACIAS E FLORES DO CAMPO SETOR SUL EXPANSAO"),
                         L("SANTA TERESINHA DE GOIAS DO NORTE E ALEM DO RIO"), L("GO"), L("74000-000"),
                         L("COMERCIO DE ALIMENTOS E UTILIDADES DOMESTICAS BOA VISTA LTDA EPP"), L("BOA VISTA"),
                         L("(62) 99999-9999")});
    for (const LayoutForm& m : Layouts) {
        report::Layout& layout = report::layout(L(m.dono), L(m.nome));
        SCOPED_TRACE(m.nome);
        layout.setDataSource(L("frxDBDQClienteEtiqueta"), &clienteLongo);
        layout.setDataSource(L("frxDBDQDadosEmitente"), &clienteLongo);
        // Every variable the layout declares at its longest: names and descriptions of 50 to 120 characters,
        // money near the top of what a shop prices.
        for (const auto& [declarada, inicial] : layout.definition().variables) {
            Q_UNUSED(inicial);
            const QString nome = declarada.toLower();
            QVariant valor = longa;
            // The order of these branches matters. This first price branch catches every layout
            // except frxREtiquetas65Et2Precos, so the later preco branch only reaches that layout
            // and gives it formatted text. fromCents(9999999) is 99.999,99.
            if (nome.startsWith(QLatin1String("preco")) && QLatin1String(m.nome) != QLatin1String("frxREtiquetas65Et2Precos"))
                valor = 99999.99;
            else if (nome == QLatin1String("edtvalor"))
                valor = 9999.99;
            else if (nome.startsWith(QLatin1String("preco")))
                valor = TextoAVista(rtl::Currency::fromCents(9999999));
            else if (nome.startsWith(QLatin1String("aprazo")))
                valor = TextoAPrazo(rtl::Currency::fromCents(9999999));
            else if (nome.startsWith(QLatin1String("parcela")))
                valor = TextoParcela(rtl::Currency::fromCents(9999999));
            else if (nome.startsWith(QLatin1String("codigo")) && QLatin1String(m.nome) == QLatin1String("frxREtiquetas65x1ComPreco"))
                valor = ean13(1);
            else if (nome.startsWith(QLatin1String("codigo")) || nome.startsWith(QLatin1String("codproduto")))
                valor = QStringLiteral("CÓD: 99999999");
            else if (nome.startsWith(QLatin1String("lbl")) && nome != QLatin1String("lblnomeproduto") &&
                     nome != QLatin1String("lblnomeproduto2"))
                valor = nome == QLatin1String("lbltotal") ? L("R$99.999,99") : L("R$9.999,99");
            else if (nome == QLatin1String("lblnomeproduto") || nome == QLatin1String("lblnomeproduto2") ||
                     nome == QLatin1String("edttitulo") || nome == QLatin1String("edtdescricao"))
                valor = longa.left(nome.startsWith(QLatin1String("lbl")) ? 30 : 50);
            else if (nome == QLatin1String("edtunidade"))
                valor = L("PCT");
            else if (nome == QLatin1String("volume"))
                valor = L("999 de 999");
            else if (nome == QLatin1String("valor"))
                valor = L("R$ 99999,99");
            layout.setVariable(declarada, valor);
        }
        const report::PreparedReport& r = layout.prepare();
        for (const report::PreparedPage& pg : r.pages) {
            for (const report::PreparedItem& item : pg.items) {
                if (item.kind == report::ObjectKind::Text && !item.text.isEmpty()) {
                    // A text passes when its font is at least size 4 and no larger than the size
                    // the renderer reports as fitting its rectangle, wrap and rotation.
                    const double cabe = report::PageRenderer::fittingFontSize(item.text, item.font, item.rectMm,
                                                                              item.wordWrap, item.rotation);
                    EXPECT_TRUE(item.font.size >= 4 && cabe >= item.font.size)
                        << item.name.toStdString() << " '" << item.text.toStdString() << "' at " << item.font.size;
                }
                if (item.kind == report::ObjectKind::Barcode) {
                    EXPECT_TRUE(item.barcodeError.isEmpty()) << item.name.toStdString();
                }
                // Lines are exempt from the bounds check. Every other item must stay inside the
                // page, with a 0.01 mm tolerance for rounding.
                if (item.kind == report::ObjectKind::Line)
                    continue;
                EXPECT_TRUE(QRectF(QPointF(0, 0), pg.sizeMm).adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rectMm))
                    << item.name.toStdString() << " leaves the page";
            }
        }
        // The registry's layout is returned by reference and keeps these pointers while
        // clienteLongo is local to the test. The sources are detached and the variables cleared so
        // no later use sees them.
        layout.setDataSource(L("frxDBDQClienteEtiqueta"), nullptr);
        layout.setDataSource(L("frxDBDQDadosEmitente"), nullptr);
        layout.clearVariables();
    }
}
