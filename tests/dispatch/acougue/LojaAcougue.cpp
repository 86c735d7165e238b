/*
 * Builds, once per suite, a PostgreSQL test shop holding the butcher's products, barcodes,
 * company, supplier and a logo file, and tears it down at the end. Each test then starts from a
 * fresh print context: printer "Argox", single printing off, no logo, direct mode. `produto` makes
 * a product current and empties the recorder, so the readers `impressos`, `previas`, `objeto` and
 * `texto` see only jobs printed afterwards. `modo` rewrites the mobile-request table and reopens
 * the window's query on it. The `responder*` helpers queue answers that run when the modal dialogs
 * open.
 */
#include "tests/dispatch/acougue/LojaAcougue.h"

#include "dialogs/TFInfoProdutos.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QLineEdit>

namespace lojaacougue {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Looks up a layout of the main window TFImprimeEtiqueta by name in the report registry.
report::Layout& Janela(const char* nome)
{
    return report::layout(QStringLiteral("TFImprimeEtiqueta"), L(nome));
}

void AcougueTest::SetUpTestSuite()
{
    // Without a server, the suite leaves `loja` null. `SetUp` then relies on REQUIRE_POSTGRES, and
    // `TearDown` returns early.
    if (!testsupport::postgresServer())
        return;
    loja = new lojateste::Loja(QStringLiteral("dispatch_acougue"));
    // Products 201 to 214 get different shelf lives (0 to 90 days) and units. Only 201, 203 and
    // 204 get barcodes, of 13, 12 and 14 digits, so a test can pick a code length by picking a
    // product.
    const QString comandos = L(R"(
INSERT INTO cidade (codcidade, nomecidade, uf) VALUES (1, 'BELO HORIZONTE', 'MG');
INSERT INTO emitente (razaosocial, nomefantasia, cnpjcpf, logradouro, numero, bairro, cep, codcidade, telefone)
 VALUES ('ACOUGUE BOI BOM LTDA', 'BOI BOM', '12.345.678/0001-90', 'RUA DOS TROPEIROS', '10', 'CENTRO',
         '30100-000', 1, '(31) 3333-4444');
INSERT INTO fornecedor (codfornecedor, razaossocialnome) VALUES (1, 'FRIGORIFICO MINAS LTDA');
INSERT INTO produto (codproduto, descricao, preco, precorevenda, unidademedida, validade, ingredientes,
                     codfornecedor) VALUES
 (201, 'LINGUICA TOSCANA', 30, 28.5, 'KG', 3, 'CARNE SUINA, SAL, ALHO E PIMENTA', 1),
 (202, 'PAO DE QUEIJO', 39.9, 39.9, 'KG', 10, 'POLVILHO, QUEIJO, OVOS, LEITE', NULL),
 (203, 'REFRIGERANTE LATA', 4.5, 4.0, 'UN', 0, NULL, NULL),
 (204, 'CAIXA LEITE 12 UN', 59.9, 55, 'CX', 90, NULL, NULL),
 (211, 'PAO DOCE', 8, 8, 'UN', 2, NULL, NULL),
 (212, 'QUEIJO MINAS KG', 42, 42, 'KG', 15, NULL, NULL),
 (213, 'QUEIJO PRATO 1KG', 45, 45, 'KG', 30, NULL, NULL),
 (214, 'MORTADELA DEFUMADA FATIAS', 25, 25, 'KG', 10, NULL, NULL);
INSERT INTO codigobarra (codproduto, codigobarra) VALUES
 (201, '7891000100103'), (203, '036000291452'), (204, '17891234567892');
)");
    // Splitting on ';' requires that no statement contains a semicolon in a literal.
    // SkipEmptyParts drops only empty pieces; the trimmed check also skips the whitespace left
    // after the last statement.
    for (const QString& comando : comandos.split(u';', Qt::SkipEmptyParts))
        if (!comando.trimmed().isEmpty())
            loja->conexao().execute(comando);
    // Called only after every insert, so whatever it reloads already holds the new rows.
    loja->reabrirProdutos();
    pasta = new QTemporaryDir;
    // A plain 120 × 60 dark red picture saved as logo.png in the suite's temporary folder. It is
    // the file `comLogo(true)` points the shop setting at.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    logo.save(pasta->filePath(QStringLiteral("logo.png")));
}

void AcougueTest::TearDownTestSuite()
{
    // Deleting null is harmless, so this also works when no server was found and nothing was
    // created.
    delete loja;
    loja = nullptr;
    delete pasta;
    pasta = nullptr;
}

void AcougueTest::SetUp()
{
    REQUIRE_POSTGRES();
    ASSERT_NE(loja, nullptr);
    // The whole context is replaced first, so no field left by the previous test carries over
    // before the defaults below are set.
    ContextoImpressao = TContextoImpressao();
    ContextoImpressao.ImpressoraImpressao = L("Argox");
    loja->configurar(QStringLiteral("impressaounica"), false);
    comLogo(false);
    modo(Modo::Direto);
}

void AcougueTest::TearDown()
{
    // Nothing was built when the suite found no server, so there is no window to reset.
    if (!loja)
        return;
    janela().mobile = false;
    // Removes any mobile request a test left, so the next test's `modo` starts from an empty
    // table.
    loja->conexao().execute(QStringLiteral("DELETE FROM imprimiretiquetamobile"));
    ContextoImpressao = TContextoImpressao();
}

// `irPara` must succeed before anything else is set. The barcode length comes from the window's
// current query. For example, the linguica's 7891000100103 gives 13, the UPC product 12, and the
// milk box 14.
void AcougueTest::produto(int cod, const char* modelo, const QString& barra)
{
    ASSERT_TRUE(loja->irPara(cod, barra));
    ContextoImpressao.ModeloImpressao = L(modelo);
    ContextoImpressao.TamanhoCodigoBarras =
        int(janela().ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString().size());
    // Cleared last, so anything recorded while navigating to the product does not count as a job
    // of the test.
    loja->gravador().clear();
}

void AcougueTest::modo(Modo m, int copiasMobile)
{
    // Only Visualizar previews; both Direto and Mobile print directly, and Mobile is additionally
    // marked on the window.
    ContextoImpressao.TipoImpressaoAtual = m == Modo::Visualizar ? VisualizarImpressao : ImpressaoDireta;
    janela().mobile = m == Modo::Mobile;
    loja->conexao().execute(QStringLiteral("DELETE FROM imprimiretiquetamobile"));
    // A mobile request is a single row for the linguica, asking `copiasMobile` copies through the
    // button 'Imprimir'. The other modes leave the table empty.
    if (m == Modo::Mobile)
        loja->conexao().execute(QStringLiteral("INSERT INTO imprimiretiquetamobile (codproduto, qtdimp, nomebotao) "
                                               "VALUES (%1, %2, 'Imprimir')")
                                    .arg(CodLinguica)
                                    .arg(copiasMobile));
    // Closing and reopening makes the query see the rows just written or deleted.
    janela().VerificaEtiquetaMobile->close();
    janela().VerificaEtiquetaMobile->open();
}

void AcougueTest::comLogo(bool sim)
{
    // Turning the logo off stores an empty path rather than removing the setting.
    loja->configurar(QStringLiteral("imagemproduto"), sim ? caminhoLogo() : QString());
}

QString AcougueTest::caminhoLogo() const
{
    return pasta->filePath(QStringLiteral("logo.png"));
}

QStringList AcougueTest::impressos() const
{
    QStringList nomes;
    // One name per element of `jobsPerCopy()`, in the recorder's order.
    for (const report::RecordedJob& j : loja->gravador().jobsPerCopy())
        nomes << j.layoutName;
    return nomes;
}

int AcougueTest::previas() const
{
    int n = 0;
    // The bool comparison adds 1 for each preview and 0 for each printed job.
    for (const report::RecordedJob& j : loja->gravador().jobsPerCopy())
        n += j.kind == report::JobKind::Preview;
    return n;
}

const report::RecordedObject* AcougueTest::objeto(const char* nome, size_t job) const
{
    const auto& jobs = loja->gravador().jobsPerCopy();
    // Returns null for a job index past the end or a job without pages. Only the first page is
    // searched.
    if (job >= jobs.size() || jobs[job].pages.empty())
        return nullptr;
    return jobs[job].pages.front().find(L(nome));
}

QString AcougueTest::texto(const char* nome, size_t job) const
{
    const report::RecordedObject* o = objeto(nome, job);
    // A missing object yields "<oculto>" instead of an empty string, so a hidden object and an
    // object printed with empty text stay distinguishable.
    return o ? o->text : QStringLiteral("<oculto>");
}

void responderDados(testsupport::ModalAnswerer& respostas, const Dados& d, const QString& nome)
{
    respostas.expect()
        .expectName(nome)
        .run([d](QWidget* w) {
            auto* f = static_cast<TFInfoProdutos*>(w);
            // Only non-empty values are typed, so an empty field in Dados leaves what the dialog
            // already shows.
            const auto por = [](QLineEdit* e, const QString& v) {
                if (!v.isEmpty())
                    e->setText(v);
            };
            por(f->edtDescricao, d.descricao);
            por(f->edtDataFabricacao, d.data);
            por(f->edtHoraFabricacao, d.hora);
            por(f->edtQtd, d.qtd);
            por(f->edtOrigem, d.origem);
            por(f->edtCnpjOrigem, d.cnpj);
            por(f->edtIma, d.ima);
            // The radio button id used is the unit's position in this list: "G" is 0, "UND" is 1,
            // "KG" is 2.
            const QStringList unidades{QStringLiteral("G"), QStringLiteral("UND"), QStringLiteral("KG")};
            if (!d.unidade.isEmpty())
                f->RadioGroup1->button(int(unidades.indexOf(d.unidade)))->setChecked(true);
        })
        .clickButton(QStringLiteral("Gravar"));
}

void responderCopias(testsupport::ModalAnswerer& respostas, int copias)
{
    // Answers the copies dialog FQtdEtiqueta by typing the count and pressing OK.
    respostas.expect()
        .expectName(QStringLiteral("FQtdEtiqueta"))
        .typeText(QString::number(copias))
        .clickButton(QStringLiteral("OK"));
}

} // namespace lojaacougue
