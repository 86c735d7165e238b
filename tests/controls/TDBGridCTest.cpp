// The data grid on a real query and real widgets: title sorting with arrows and bold titles, zebra rows and
// the selected cell, marker pictures toggled by the left button's release, applied or kept cached, and the
// form's own drawing reaching the text.
#include "controls/TDBGridC.h"
#include "controls/TDBLookupComboBoxC.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "tests/controls/BancoTeste.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

class TDBGridCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        banco.criar(QStringLiteral("controls_grade"), 6);
        query = std::make_unique<db::Query>(banco.conexao.get());
        query->setSql(QStringLiteral(
            "select codproduto, descricao, preco, marcadoretiqueta, promocao from produto order by codproduto"));
        query->setCachedUpdates(true);
        query->open();
        query->fieldByName(QStringLiteral("descricao")).setDisplayLabel(QStringLiteral("Descrição"));
        grade = std::make_unique<TDBGridC>();
        grade->setDataSource(query.get());
        grade->resize(700, 300);
        grade->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grade.get()));
    }

    void clicarTitulo(int coluna)
    {
        QHeaderView* h = grade->horizontalHeader();
        const QPoint ponto(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, ponto);
    }
    void clicarCelula(int linha, int coluna, Qt::MouseButton botao = Qt::LeftButton)
    {
        QTest::mouseClick(grade->viewport(), botao, {},
                          grade->visualRect(grade->model()->index(linha, coluna)).center());
    }
    QStringList titulos() const
    {
        QStringList t;
        for (int i = 0; i < grade->ColumnCount(); ++i)
            t << grade->Columns(i).TitleCaption();
        return t;
    }
    QList<int> codigos() const
    {
        QList<int> c;
        for (int r = 0; r < query->recordCount(); ++r)
            c << query->valueAt(r, query->fieldByName(QStringLiteral("codproduto")).column()).toInt();
        return c;
    }
    QImage imagem() { return grade->viewport()->grab().toImage(); }
    QRect celula(int linha, int coluna) { return grade->visualRect(grade->model()->index(linha, coluna)); }
    bool temCor(const QImage& img, const QRect& area, const std::function<bool(QColor)>& teste)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (teste(img.pixelColor(x, y)))
                    return true;
        return false;
    }

    controlstest::Banco banco;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<TDBGridC> grade;
};

TEST_F(TDBGridCTest, TitleClicksAlternateTheOrderWithArrowAndBoldTitle)
{
    QStringList antes, depois;
    grade->_03AntesdeOrdenarLista = [&](const TColumn& c) { antes << c.FieldName(); };
    grade->_04DepoisdeOrdenarLista = [&](const TColumn& c) { depois << c.FieldName(); };
    clicarTitulo(1);
    EXPECT_EQ(titulos().at(1), QStringLiteral("Descrição")); // title sorting is off by default
    EXPECT_EQ(query->indexFieldNames(), QString());

    grade->set_01OrdenaPorTitulo(true);
    clicarTitulo(1);
    EXPECT_EQ(query->indexFieldNames(), QStringLiteral("descricao ASC"));
    EXPECT_EQ(titulos().at(1), QStringLiteral("Descrição ↓"));
    EXPECT_EQ(codigos(), QList<int>({6, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(grade->Columns(1).TitleBold());
    EXPECT_TRUE(grade->model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    clicarTitulo(1);
    EXPECT_EQ(query->indexFieldNames(), QStringLiteral("descricao DESC"));
    EXPECT_EQ(titulos().at(1), QStringLiteral("Descrição ↑"));
    EXPECT_EQ(codigos(), QList<int>({1, 2, 3, 4, 5, 6}));
    clicarTitulo(1);
    EXPECT_EQ(titulos().at(1), QStringLiteral("Descrição ↓")); // never a second arrow
    EXPECT_EQ(codigos(), QList<int>({6, 5, 4, 3, 2, 1}));

    // Another column starts ascending; only it keeps an arrow and a bold title.
    clicarTitulo(2);
    EXPECT_EQ(titulos(), QStringList({"codproduto", "Descrição", "preco ↓", "marcadoretiqueta", "promocao"}));
    EXPECT_FALSE(grade->Columns(1).TitleBold());
    EXPECT_TRUE(grade->Columns(2).TitleBold());
    EXPECT_EQ(antes, QStringList({"descricao", "descricao", "descricao", "preco"}));
    EXPECT_EQ(depois, antes);
}

TEST_F(TDBGridCTest, OrdenarFindsTheFieldInAnyCaseAndResetsTheOrderingCombo)
{
    TDBLookupComboBoxC combo;
    combo.setKeyValue(3);
    grade->set_09DBLookupOrdenacao(&combo);
    grade->Ordenar(QStringLiteral("DESCRICAO")); // sorting by code works without title sorting switched on
    EXPECT_EQ(query->indexFieldNames(), QStringLiteral("descricao ASC"));
    EXPECT_EQ(combo.KeyValue().toInt(), 0);

    grade->Ordenar(QStringLiteral("naoexiste"));
    EXPECT_EQ(query->indexFieldNames(), QStringLiteral("descricao ASC"));
    EXPECT_EQ(titulos().at(1), QStringLiteral("Descrição ↓")); // titles untouched too
}

// The keys at a grid's edge leave it for the form's next or previous control and never move to another row: the
// product on the highlighted row is the one that prints, and it changes only when the user moves the row.
TEST_F(TDBGridCTest, TabKeysLeaveTheGridAtItsEdgesAndNeverChangeTheRow)
{
    QWidget form;
    auto* antes = new QLineEdit(&form);
    auto* g = new TDBGridC(&form);
    auto* depois = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w : {static_cast<QWidget*>(antes), static_cast<QWidget*>(g), static_cast<QWidget*>(depois)})
        layout->addWidget(w);
    g->setDataSource(query.get());
    form.resize(700, 400);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const int ultima = g->model()->columnCount() - 1;
    const struct {
        const char* caso;
        int coluna;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        QWidget* foco;   // where the cursor goes
        int colunaFinal; // the grid's column afterwards
    } casos[] = {
        {"Shift+Tab na primeira célula", 0, Qt::Key_Backtab, Qt::ShiftModifier, antes, 0},
        {"Tab na última célula", ultima, Qt::Key_Tab, Qt::NoModifier, depois, ultima},
        {"Ctrl+Tab", 1, Qt::Key_Tab, Qt::ControlModifier, depois, 1},
        {"Ctrl+Shift+Tab", 1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, antes, 1},
        {"Tab no meio da linha", 1, Qt::Key_Tab, Qt::NoModifier, g, 2},
        {"Shift+Tab no meio da linha", 1, Qt::Key_Backtab, Qt::ShiftModifier, g, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        query->setRecNo(3);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(2, c.coluna));
        ASSERT_EQ(query->recNo(), 3);
        QTest::keyClick(g, c.tecla, c.modificadores);
        EXPECT_EQ(QApplication::focusWidget(), c.foco);
        EXPECT_EQ(query->recNo(), 3);
        EXPECT_EQ(g->currentIndex().row(), 2);
        EXPECT_EQ(g->currentIndex().column(), c.colunaFinal);
    }
}

TEST_F(TDBGridCTest, ZebraRowsAndTheSelectedCell)
{
    grade->setCurrentIndex(grade->model()->index(2, 1));
    QApplication::processEvents();
    const QImage img = imagem();
    const auto fundo = [&](int linha) {
        const QRect r = celula(linha, 1);
        return img.pixelColor(r.right() - 3, r.center().y()); // right of the left-aligned text
    };
    EXPECT_EQ(fundo(0), QColor(0xE9, 0xE9, 0xE9));                                      // record 1
    EXPECT_EQ(fundo(1), QColor(Qt::white));                                             // record 2
    EXPECT_EQ(fundo(3), QColor(Qt::white));                                             // record 4
    EXPECT_EQ(fundo(2), grade->palette().color(QPalette::Active, QPalette::Highlight)); // current cell
    // The selected cell's text is white.
    EXPECT_TRUE(temCor(img, celula(2, 1), [](QColor c) { return c == QColor(Qt::white); }));
}

TEST_F(TDBGridCTest, LeftReleaseTogglesTheMarkerRightReleaseDoesNot)
{
    QLabel imgTrue, imgFalse;
    imgTrue.setPixmap(TDBGridC::ImagemMarcador(true));
    imgFalse.setPixmap(TDBGridC::ImagemMarcador(false));
    grade->set_10UsaCampoMarcador(true);
    grade->set_11CampoMarcador(QStringLiteral("marcadoretiqueta"));
    grade->set_12ImgTrue(&imgTrue);
    grade->set_13ImgFalse(&imgFalse);
    int depoisMarcador = 0;
    QList<Qt::MouseButton> soltos;
    grade->_OnDepoisExecutarMarcador = [&] { ++depoisMarcador; };
    grade->_OnMouseUP = [&](QObject*, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) { soltos << b; };
    const auto marcado = [&](int linha) {
        return query->valueAt(linha, query->fieldByName(QStringLiteral("marcadoretiqueta")).column()).toBool();
    };

    clicarCelula(1, 3);
    EXPECT_TRUE(marcado(1));
    EXPECT_EQ(query->recNo(), 2);
    EXPECT_EQ(query->state(), db::DatasetState::Edit); // the grid does not post
    EXPECT_EQ(depoisMarcador, 1);
    // The true picture (its green tick) replaces the Boolean's text.
    const auto verde = [](QColor c) { return c.green() > 110 && c.red() < 90 && c.blue() < 110; };
    EXPECT_TRUE(temCor(imagem(), celula(1, 3), verde));
    EXPECT_FALSE(temCor(imagem(), celula(2, 3), verde));

    clicarCelula(1, 3, Qt::RightButton);
    EXPECT_TRUE(marcado(1));
    EXPECT_EQ(depoisMarcador, 1);
    clicarCelula(1, 3);
    EXPECT_FALSE(marcado(1));
    clicarCelula(4, 1); // another column: nothing toggled, the event still fires
    EXPECT_EQ(depoisMarcador, 3);
    EXPECT_FALSE(marcado(4));
    EXPECT_EQ(soltos, QList<Qt::MouseButton>({Qt::LeftButton, Qt::RightButton, Qt::LeftButton, Qt::LeftButton}));

    // Nothing reached the database: the marks stay in the dataset's cache.
    EXPECT_EQ(banco.conexao->selectValue(QStringLiteral("select count(*) from produto where marcadoretiqueta")).toInt(),
              0);
}

TEST_F(TDBGridCTest, MarkersAppliedAtOnceWhenThePropertySaysSo)
{
    grade->set_10UsaCampoMarcador(true);
    grade->set_11CampoMarcador(QStringLiteral("marcadoretiqueta,promocao"));
    grade->set_11ApplyAposMarcador(true);
    // Without pictures the cells show the Boolean's text, and a click still toggles.
    clicarCelula(0, 3);
    clicarCelula(0, 4);
    EXPECT_EQ(banco.conexao->selectValue(QStringLiteral("select marcadoretiqueta from produto where codproduto = 1"))
                  .toBool(),
              true);
    EXPECT_EQ(banco.conexao->selectValue(QStringLiteral("select promocao from produto where codproduto = 1")).toBool(),
              true);
    EXPECT_FALSE(query->updatesPending());

    // A blank after the comma belongs to the second name, which then matches no field.
    grade->set_11CampoMarcador(QStringLiteral("marcadoretiqueta, promocao"));
    clicarCelula(1, 4);
    EXPECT_EQ(banco.conexao->selectValue(QStringLiteral("select promocao from produto where codproduto = 2")).toBool(),
              false);
}

TEST_F(TDBGridCTest, ColourChosenByTheFormReachesTheText)
{
    // As the main window marks products on promotion: it only sets the font colour.
    const QColor promocao(255, 0, 128);
    // Code 3 is on promotion.
    grade->_OnDrawColumnCell = [&](QObject*, const QRect& r, int, const TColumn&, TGridDrawState) {
        const int linha = grade->rowAt(r.center().y());
        const auto promo = query->valueAt(linha, query->fieldByName(QStringLiteral("promocao")).column());
        if (promo.toBool())
            grade->Canvas().FontColor = promocao;
    };
    grade->clearSelection();
    grade->setCurrentIndex(QModelIndex());
    const QImage img = imagem();
    const auto rosa = [&](QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() > 60 && c.blue() < 200; };
    EXPECT_TRUE(temCor(img, celula(2, 1), rosa));  // code 3
    EXPECT_FALSE(temCor(img, celula(1, 1), rosa)); // code 2
}

} // namespace

namespace {

// Sized to its contents, every text of the grid fits its column, a long one stops at the limit, and a width the
// form sets afterwards stays; sorting by a title (a reset of the header) keeps them all.
TEST_F(TDBGridCTest, ColunasAjustadasAoConteudoSobrevivemAOrdenacao)
{
    query->first();
    query->edit();
    query->fieldByName(QStringLiteral("descricao")).setValue(QString(200, u'W'));
    query->post();
    grade->AjustarColunasAoConteudo(40);
    const int codigo = grade->Modelo()->columnOf(QStringLiteral("codproduto"));
    const int descricao = grade->Modelo()->columnOf(QStringLiteral("descricao"));
    const int preco = grade->Modelo()->columnOf(QStringLiteral("preco"));
    grade->horizontalHeader()->resizeSection(preco, 150); // the form's own width
    const QFontMetrics medidas(grade->font());
    const int limite = 40 * medidas.averageCharWidth();
    for (int vez = 0; vez < 2; ++vez) {
        QHeaderView* h = grade->horizontalHeader();
        EXPECT_EQ(h->sectionSize(descricao), limite) << vez;
        EXPECT_EQ(h->sectionSize(preco), 150) << vez;
        for (int l = 0; l < grade->Modelo()->rowCount(); ++l) {
            const QString t = grade->Modelo()->index(l, codigo).data().toString();
            EXPECT_LE(medidas.horizontalAdvance(t) + 4, h->sectionSize(codigo)) << t.toStdString();
        }
        EXPECT_GE(h->sectionSize(codigo), h->sectionSizeHint(codigo));
        clicarTitulo(codigo);
    }
}

} // namespace

// The program's own handler of a changed row (a write to the database, say) lets its failure reach whoever
// changed the row; when that is the user's edit in the grid, the failure is shown where the edit ends.
TEST_F(TDBGridCTest, AFailedWriteOfAnEditedCellIsShownWhereTheEditEnds)
{
    QObject::connect(query.get(), &db::Query::rowChanged, grade.get(),
                     [](int) { throw std::runtime_error("gravação recusada"); });
    QStringList erros;
    const vcl::ExceptionHook antes = vcl::setExceptionHook([&](const QString& m) { erros << m; });
    QApplication::setActiveWindow(grade.get());
    const QModelIndex descricao = grade->model()->index(0, 1);
    grade->setFocus();
    grade->setCurrentIndex(descricao);
    grade->edit(descricao);
    auto* editor = grade->viewport()->findChild<QLineEdit*>();
    if (editor) {
        editor->setText(QStringLiteral("NOVA DESCRICAO"));
        QTest::keyClick(editor, Qt::Key_Tab); // the edit ends, as the user leaves the cell
    }
    vcl::setExceptionHook(antes);
    ASSERT_TRUE(editor);
    EXPECT_EQ(erros, QStringList{QStringLiteral("gravação recusada")});
}
