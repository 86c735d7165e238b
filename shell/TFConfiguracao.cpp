/*
 * Edits the label-printing settings held in the row of the table tabela() returns, plus one
 * per-station switch in the INI file. Each opening rereads the row, fills the combos and records
 * two snapshots: m_lidos with the row's raw values and m_telaLida with what the screen then shows,
 * both in camposDaLinha's order. Saving checks the list choices, locks the row, rereads it and
 * writes only if it still equals m_lidos; otherwise the row is shown again with the user's edits
 * kept where the other station changed nothing, and the user saves again. The signals
 * configuracaoRelida and configuracaoGravada tell listeners the row changed.
 */
#include "shell/TFConfiguracao.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/report/PrinterOutput.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CancelKeys.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/IniFile.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ItemDaLista.h"
#include "shell/ModelosEtiqueta.h"
#include "ui_TFConfiguracao.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRadioButton>
#include <QShowEvent>

TFConfiguracao* FConfiguracao = nullptr;

namespace {

// Groups the container's radio buttons by name: a button named after the container plus an
// underscore and a number gets that number as its id, so "RadioGroup1_1" has id 1, and other
// buttons stay out. The group belongs to dono.
QButtonGroup* grupoRadio(QWidget* caixa, QObject* dono)
{
    auto* grupo = new QButtonGroup(dono);
    grupo->setObjectName(caixa->objectName());
    const QString prefixo = caixa->objectName() + u'_';
    for (QRadioButton* botao : caixa->findChildren<QRadioButton*>()) {
        if (botao->objectName().startsWith(prefixo))
            grupo->addButton(botao, botao->objectName().mid(prefixo.size()).toInt());
    }
    return grupo;
}

// Selects the list's item the stored value stands for, letter case aside (blanks count). A value outside the
// list stays in the edit text as stored, for the user to see and replace: it cannot be saved again.
void mostrarValor(QComboBox* combo, const QStringList& lista, const QString& valor)
{
    // The exact, case-sensitive search finds only the list's own spelling, which ItemDaLista
    // returns for the stored value.
    const int indice = combo->findText(ItemDaLista(lista, valor), Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(indice);
    if (indice < 0)
        combo->setEditText(valor);
}

// A NULL and an empty text are different settings here, as they are to the prints.
bool mesmosValores(const QVariantList& a, const QVariantList& b)
{
    // Lists of different lengths never match; the isNull test comes before the value comparison,
    // which on its own can find a NULL text equal to an empty one.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].isNull() != b[i].isNull() || a[i] != b[i])
            return false;
    }
    return true;
}

// What a control of the form shows, and putting it back.
QVariant valorNaTela(const QObject* controle)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(controle))
        return combo->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(controle))
        return edit->text();
    if (const auto* caixa = qobject_cast<const QAbstractButton*>(controle))
        return caixa->isChecked();
    // A group with nothing checked gives -1.
    if (const auto* grupo = qobject_cast<const QButtonGroup*>(controle))
        return grupo->checkedId();
    // Any other object gives an invalid QVariant, and two of those compare equal, so such a
    // control never counts as changed.
    return {};
}

void mostrarNaTela(QObject* controle, const QVariant& valor)
{
    if (auto* combo = qobject_cast<QComboBox*>(controle)) {
        // Unlike mostrarValor, the value is searched as given, since it was taken from this same
        // combo's text; a text not found goes back into the edit text.
        const int indice = combo->findText(valor.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(indice);
        if (indice < 0)
            combo->setEditText(valor.toString());
    } else if (auto* edit = qobject_cast<QLineEdit*>(controle)) {
        edit->setText(valor.toString());
    } else if (auto* caixa = qobject_cast<QAbstractButton*>(controle)) {
        caixa->setChecked(valor.toBool());
    } else if (auto* grupo = qobject_cast<QButtonGroup*>(controle)) {
        // An id without a button, such as -1, leaves the group's check as it is.
        if (QAbstractButton* botao = grupo->button(valor.toInt()))
            botao->setChecked(true);
    }
}

// {"Rodapé", "Logomarca"} gives both names, each in double quotes, joined by a comma and a space.
QString nomesEntreAspas(const QStringList& nomes)
{
    QStringList entreAspas;
    for (const QString& nome : nomes)
        entreAspas << u'"' + nome + u'"';
    return entreAspas.join(QStringLiteral(", "));
}

QString ConfiguracaoNaoCarregada()
{
    return QStringLiteral("A configuração de etiquetas não está carregada: verifique a conexão com o banco de dados.");
}

// Index i is the text stored for RGOpcaoEtiqueta's button with id i: mostrarLinha maps text to id
// and gravarSeInalterada maps id to text, so this order must follow the buttons' ids.
const QString OpcoesEtiqueta[] = {QStringLiteral("Padrão"), QStringLiteral("Etiqueta Principal"),
                                  QStringLiteral("Etiqueta de Oferta")};

} // namespace

TFConfiguracao::TFConfiguracao(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFConfiguracao)
{
    ui->setupUi(this);
    // The groups must exist before camposDaLinha is called, since it lists them as controls.
    RGOpcaoEtiqueta = grupoRadio(ui->RGOpcaoEtiqueta, this);
    rgcodbarraauto = grupoRadio(ui->rgcodbarraauto, this);
    RadioGroup1 = grupoRadio(ui->RadioGroup1, this);

    // The model and mode lists are fixed, so they are filled once; the printer combos are refilled
    // at each reading of the row.
    ui->ComboBox1->addItems(ModelosEtiqueta());
    ui->ComboBox2->addItems(TiposImpressao());
    ui->ComboBox4->addItems(ModelosEtiquetaOferta());
    ui->ComboBox5->addItems(TiposImpressao());

    // Each check box is paired with its boolean column; camposDaLinha, mostrarLinha and
    // gravarSeInalterada all walk this list, so a box added here is shown, compared and saved with
    // no other change.
    m_caixas = {
        {ui->DBCheckBox1, QStringLiteral("etiquetaconfeccaodiversa")},
        {ui->DBCheckBox2, QStringLiteral("pesquisarprodutoporcodigobarra")},
        {ui->DBCheckBox3, QStringLiteral("etiqueta4x1comtamanho")},
        {ui->DBCheckBox4, QStringLiteral("trocarcaractereespecialcodigobarraetiqueta")},
        {ui->DBCheckBox5, QStringLiteral("utilizaremitentealternativo")},
        {ui->DBCheckBox6, QStringLiteral("exibirlogoetiquetacomposicao")},
        {ui->DBCheckBox7, QStringLiteral("selecionarmultiplosprodutosetiqueta")},
        {ui->DBCheckBox8, QStringLiteral("perguntarimagemcomposicao")},
        {ui->DBCheckBox9, QStringLiteral("utilizaretiqueta4x1personalizada")},
        {ui->DBCheckBox10, QStringLiteral("naoimprimirprodutoetiquetapromocao")},
        {ui->DBCheckBox11, QStringLiteral("impressaounica")},
        {ui->DBCheckBox12, QStringLiteral("utilizarparcelasetiquetaa4")},
        {ui->DBCheckBox13, QStringLiteral("etiquetacomfundopreto")},
        {ui->DBCheckBox14, QStringLiteral("etiquetadeprecoproduto")},
        {ui->DBCheckBox15, QStringLiteral("etiquetamobile")},
        {ui->DBCheckBox16, QStringLiteral("atualizacodaltacomcodexternoproduto")},
        {ui->DBCheckBox17, QStringLiteral("selecionarcodigoimpressaoestoque")},
        {ui->DBCheckBox18, QStringLiteral("utilizarpesquisacodalternativoa")},
    };

    vcl::connect(ui->BitBtn1, &QPushButton::clicked, this, &TFConfiguracao::BitBtn1Click);
    vcl::connect(ui->BitBtn2, &QPushButton::clicked, this, &TFConfiguracao::BitBtn2Click);
    vcl::cancelAsButton(*this, *ui->BitBtn2);
    vcl::connect(ui->btn1, &QPushButton::clicked, this, &TFConfiguracao::btn1Click);
    vcl::connect(ui->btn2, &QPushButton::clicked, this, &TFConfiguracao::btn2Click);
    vcl::connect(ui->btn3, &QPushButton::clicked, this, &TFConfiguracao::btn3Click);
    vcl::connect(ui->Button1, &QPushButton::clicked, this, &TFConfiguracao::Button1Click);
}

TFConfiguracao::~TFConfiguracao()
{
    delete ui;
}

// A table set on the form takes precedence over the application context's; with neither, callers
// get null.
db::Table* TFConfiguracao::tabela() const
{
    if (m_tabela)
        return m_tabela;
    return Contexto ? &Contexto->tabimprimeetiqueta : nullptr;
}

// Likewise, a set path wins, then the context's, then CaminhoArquivoIni().
QString TFConfiguracao::caminhoArquivoIni() const
{
    if (!m_caminhoIni.isEmpty())
        return m_caminhoIni;
    return Contexto ? Contexto->caminhoArquivoIni : CaminhoArquivoIni();
}

void TFConfiguracao::showEvent(QShowEvent* event)
{
    // Placed anew at every opening, as the other forms are: left to itself, a window shown again at the place it
    // was hidden from opened a title bar lower each time.
    if (!event->spontaneous())
        vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    // A spontaneous show, such as one the window system makes on restoring the window, keeps the
    // form's state; only a show from the program rereads the row.
    if (!event->spontaneous())
        FormShow();
}

void TFConfiguracao::MostrarModeloETipo()
{
    // Without a loaded row the combos keep what they show.
    db::Table* t = tabela();
    if (!t || !t->isActive() || t->isEmpty())
        return;
    mostrarValor(ui->ComboBox1, ModelosEtiqueta(), t->fieldByName(QStringLiteral("modelo")).asString());
    mostrarValor(ui->ComboBox2, TiposImpressao(), t->fieldByName(QStringLiteral("tipoimpressao")).asString());
}

void TFConfiguracao::selecionarImpressora(QComboBox* combo, const QString& valor)
{
    // MatchFixedString compares whole names: a stored "hp_laser" selects the listed "HP_Laser".
    int indice = combo->findText(valor, Qt::MatchFixedString); // printer names ignore case, as CUPS does
    // An empty stored name selects nothing (index -1).
    if (indice < 0 && !valor.isEmpty()) {
        // A printer removed from the system keeps its stored name rather than being blanked on the next save.
        combo->addItem(valor);
        indice = combo->count() - 1;
        // A name is listed as missing only when the printer list was obtained, and only once even
        // if two combos store it.
        if (m_semListaImpressoras.isEmpty() && !m_ausentes.contains(valor))
            m_ausentes << valor;
    }
    combo->setCurrentIndex(indice);
}

void TFConfiguracao::FormShow()
{
    const vcl::IniFile ini(caminhoArquivoIni());
    // The station switch comes from the INI file, not from the shared row.
    ui->cbEtiquetaMobile->setChecked(ini.readBool(QStringLiteral("Etiqueta"), QStringLiteral("EtiquetaMobile"), false));

    // Without an answer from the print server, no stored printer is said to be missing.
    m_semListaImpressoras.clear();
    // m_impressoras, when set, replaces the system's printer list; printerNames gets
    // m_semListaImpressoras to fill, and mostrarLinha shows a non-empty value as a warning.
    m_listaImpressoras = m_impressoras ? m_impressoras() : report::PrinterOutput::printerNames(&m_semListaImpressoras);
    lerEMostrarLinha();
}

std::vector<TFConfiguracao::CampoDaLinha> TFConfiguracao::camposDaLinha() const
{
    // This order is the index order of every snapshot compared element by element; nome is the
    // caption used in the conflict message.
    std::vector<CampoDaLinha> campos = {
        {QStringLiteral("modelo"), ui->ComboBox1, QStringLiteral("Modelo Etiqueta")},
        {QStringLiteral("tipoimpressao"), ui->ComboBox2, QStringLiteral("Tipo de Impressão")},
        {QStringLiteral("selecaoimpressora"), ui->ComboBox3, QStringLiteral("Selecionar Impressora")},
        {QStringLiteral("selecaoimpressoraoferta"), ui->ComboBox6, QStringLiteral("Selecionar Impressora de ofertas")},
        {QStringLiteral("impressoraetiqueta3carreiras"), ui->ComboBox7,
         QStringLiteral("Selecionar Impressora de Etiquetas - 2")},
        {QStringLiteral("modeloetiquetaoferta"), ui->ComboBox4, QStringLiteral("Modelo Etiqueta de ofertas")},
        {QStringLiteral("tipoimpressaooferta"), ui->ComboBox5, QStringLiteral("Tipo de Impressão de ofertas")},
        {QStringLiteral("imagemproduto"), ui->edtlogomarcaetiqueta, QStringLiteral("Logomarca")},
        {QStringLiteral("imagemselosim"), ui->edtSelosim, QStringLiteral("Selo SIM")},
        {QStringLiteral("razaosocialnomealternativo"), ui->Edit1, QStringLiteral("Razão Social")},
        {QStringLiteral("cnpjcpfalternativo"), ui->Edit2, QStringLiteral("CNPJ/CPF")},
        {QStringLiteral("rodapeetiquetas"), ui->Edit3, QStringLiteral("Rodapé")},
        {QStringLiteral("enderecoalternativo"), ui->Edit5, QStringLiteral("Endereço")},
        {QStringLiteral("telefonealternativo"), ui->Edit4, QStringLiteral("Telefone")},
        {QStringLiteral("codigosim"), ui->EdtCodigoSim, QStringLiteral("Nº SIM")},
        {QStringLiteral("logoetiquetamod7oferta"), ui->edtlogoetiquetamod7oferta,
         QStringLiteral("LOGO Etiqueta Oferta Mod 7")},
        {QStringLiteral("logoetiquetamod8oferta"), ui->edtlogoetiquetamod8oferta,
         QStringLiteral("LOGO Etiqueta Oferta Mod 8")},
        {QStringLiteral("qrcode"), ui->edtQrCode, QStringLiteral("QrCode")},
        {QStringLiteral("codbarraauto"), rgcodbarraauto, QStringLiteral("Gerar Cód. de Barras")},
        {QStringLiteral("imprimirestoque"), RadioGroup1, QStringLiteral("Impressão")},
        {QStringLiteral("opcaoescolheretiqueta"), RGOpcaoEtiqueta, QStringLiteral("Impressão Principal")},
        {QStringLiteral("pesquisaavancadaproduto"), ui->CheckBox17, ui->CheckBox17->text()},
    };
    // The check boxes follow, each named by its own caption.
    for (const CaixaColuna& c : m_caixas)
        campos.push_back({c.coluna, c.caixa, c.caixa->text()});
    return campos;
}

QVariantList TFConfiguracao::valoresMostrados() const
{
    // The row's raw values, NULLs included, not the screen's; m_lidos and the save's check compare
    // these.
    const db::Table* t = tabela();
    QVariantList valores;
    for (const CampoDaLinha& c : camposDaLinha())
        valores << t->fieldByName(c.coluna).value();
    return valores;
}

QVariantList TFConfiguracao::valoresNaTela() const
{
    QVariantList valores;
    // What the screen shows, in the same order; m_telaLida and the conflict merge compare these.
    for (const CampoDaLinha& c : camposDaLinha())
        valores << valorNaTela(c.controle);
    return valores;
}

bool TFConfiguracao::lerEMostrarLinha()
{
    db::Table* t = tabela();
    // Cleared first, so after a failed read the save refuses until a reading succeeds.
    m_lidos.reset();
    QString erroLeitura;
    if (t && t->isActive()) {
        // Another station may have saved since this one read the row: the form shows what the database holds,
        // and the prints of this station use it from now on.
        try {
            // An empty row before the refresh leaves no snapshot, so any row found after it counts
            // as new and configuracaoRelida is emitted.
            const std::optional<QVariantList> antes =
                t->isEmpty() ? std::nullopt : std::optional<QVariantList>(valoresMostrados());
            // Pending edits are dropped before the refresh, so the reread row is the database's.
            descartarAlteracoes();
            t->refresh();
            t->first();
            if (!t->isEmpty() && (!antes || !mesmosValores(*antes, valoresMostrados())))
                Q_EMIT configuracaoRelida();
        } catch (const db::Error& e) {
            erroLeitura = e.message();
        }
    }
    // A read error, a missing or inactive table and an empty result all end here: the warning is
    // shown, Gravar is disabled and false is returned.
    if (!erroLeitura.isEmpty() || !t || !t->isActive() || t->isEmpty()) {
        ui->LbAvisoImpressora->setText(
            erroLeitura.isEmpty()
                ? ConfiguracaoNaoCarregada()
                : QStringLiteral("Não foi possível ler a configuração de etiquetas do banco de dados (%1). Nada "
                                 "pode ser gravado: feche esta janela e abra de novo.")
                      .arg(erroLeitura));
        ui->LbAvisoImpressora->setVisible(true);
        ui->BitBtn1->setEnabled(false);
        return false;
    }
    mostrarLinha();
    return true;
}

void TFConfiguracao::mostrarLinha()
{
    db::Table* t = tabela();
    // m_lidos is taken from the row before the screen is filled and m_telaLida after, so both
    // describe the same reading.
    m_lidos = valoresMostrados();
    ui->BitBtn1->setEnabled(true);
    auto campo = [t](const char* nome) { return t->fieldByName(QLatin1String(nome)); };

    m_ausentes.clear();
    // Cleared and refilled so names added for missing printers do not pile up across readings.
    for (QComboBox* combo : {ui->ComboBox3, ui->ComboBox6, ui->ComboBox7}) {
        combo->clear();
        combo->addItems(m_listaImpressoras);
    }
    MostrarModeloETipo();
    selecionarImpressora(ui->ComboBox3, campo("selecaoimpressora").asString());
    selecionarImpressora(ui->ComboBox6, campo("selecaoimpressoraoferta").asString());
    selecionarImpressora(ui->ComboBox7, campo("impressoraetiqueta3carreiras").asString());
    mostrarValor(ui->ComboBox4, ModelosEtiquetaOferta(), campo("modeloetiquetaoferta").asString());
    mostrarValor(ui->ComboBox5, TiposImpressao(), campo("tipoimpressaooferta").asString());

    ui->edtlogomarcaetiqueta->setText(campo("imagemproduto").asString());
    ui->edtSelosim->setText(campo("imagemselosim").asString());
    ui->Edit1->setText(campo("razaosocialnomealternativo").asString());
    ui->Edit2->setText(campo("cnpjcpfalternativo").asString());
    ui->Edit3->setText(campo("rodapeetiquetas").asString());
    ui->Edit5->setText(campo("enderecoalternativo").asString());
    ui->Edit4->setText(campo("telefonealternativo").asString());
    ui->EdtCodigoSim->setText(campo("codigosim").asString());
    ui->edtlogoetiquetamod7oferta->setText(campo("logoetiquetamod7oferta").asString());
    ui->edtlogoetiquetamod8oferta->setText(campo("logoetiquetamod8oferta").asString());
    ui->edtQrCode->setText(campo("qrcode").asString());
    // A stored number without a matching button leaves the group as it was.
    if (QAbstractButton* b = rgcodbarraauto->button(int(campo("codbarraauto").asInteger())))
        b->setChecked(true);
    // true checks button 1, false checks button 0.
    RadioGroup1->button(campo("imprimirestoque").asBoolean() ? 1 : 0)->setChecked(true);
    const QString opcao = campo("opcaoescolheretiqueta").asString();
    // A stored text equal to none of the three options changes no button.
    for (int i = 0; i < 3; ++i) {
        if (opcao == OpcoesEtiqueta[i])
            RGOpcaoEtiqueta->button(i)->setChecked(true);
    }
    ui->CheckBox17->setChecked(campo("pesquisaavancadaproduto").asBoolean());
    for (const CaixaColuna& c : m_caixas)
        c.caixa->setChecked(t->fieldByName(c.coluna).asBoolean());
    m_telaLida = valoresNaTela();

    // A stored model or mode outside its list prints nothing; the user sees which before printing again.
    QStringList foraDaLista;
    // A combo with no selection but with text holds a stored value mostrarValor could not find in
    // its list; a blank one is only unset.
    for (const CaixaDeLista& c : caixasDeLista()) {
        if (c.combo->currentIndex() < 0 && !c.combo->currentText().trimmed().isEmpty())
            foraDaLista << QStringLiteral("%1 gravado \"%2\" não é um item da lista: nada é impresso com ele; "
                                         "escolha um item da lista e grave.")
                               .arg(QString::fromUtf8(c.nome), c.combo->currentText());
    }

    // The warning disappears only when no printer is missing, the printer list was obtained and
    // every list value was found.
    if (m_ausentes.isEmpty() && m_semListaImpressoras.isEmpty() && foraDaLista.isEmpty()) {
        ui->LbAvisoImpressora->clear();
        ui->LbAvisoImpressora->setVisible(false);
    } else {
        QStringList linhas = foraDaLista;
        if (!m_semListaImpressoras.isEmpty())
            linhas << m_semListaImpressoras + QStringLiteral("; os nomes gravados foram mantidos.");
        for (const QString& nome : m_ausentes)
            linhas << QStringLiteral("A impressora \"%1\" não está instalada neste computador; o nome gravado foi "
                                     "mantido.")
                          .arg(nome);
        ui->LbAvisoImpressora->setText(linhas.join(u'\n'));
        ui->LbAvisoImpressora->setVisible(true);
    }
}

void TFConfiguracao::BitBtn1Click()
{
    db::Table* t = tabela();
    // m_lidos is empty when the last reading failed, so nothing is saved over a row the form never
    // loaded.
    if (!t || !t->isActive() || t->isEmpty() || !m_lidos)
        throw vcl::Exception(ConfiguracaoNaoCarregada());
    // A model or print mode outside its list would print nothing: the user picks one before anything is saved.
    const std::optional<EscolhasDasListas> escolhas = escolhasDasListas();
    if (!escolhas)
        return;
    // A database error discards the edit, rereads the record and is thrown on with a prefix and
    // the original kind and server code; any other exception only discards the edit.
    auto gravar = [&] {
        try {
            return gravarSeInalterada(*escolhas);
        } catch (const db::Error& e) {
            // The form stays open with the user's choices; the row goes back to what the database holds, so the
            // prints never use what was not saved (on a lost link, the main window reads it again on the new one).
            descartarAlteracoes();
            try {
                t->refreshRecord();
            } catch (const db::Error&) {
                // The error that stopped the write is the one the user needs.
            }
            throw db::Error(QStringLiteral("A configuração não foi gravada: %1").arg(e.message()), e.kind(),
                            e.serverCode());
        } catch (...) {
            descartarAlteracoes();
            throw;
        }
    };
    // gravar returns false when the row no longer equals m_lidos, and writes nothing then.
    bool gravada = gravar();
    QStringList daOutra;
    QStringList refazer;
    if (!gravada) {
        // Another station's settings are not overwritten unseen: the form shows them, with this user's changes
        // to the settings the other station did not touch still on the screen, and the user decides again.
        daOutra = mostrarLinhaMantendoAlteracoes(refazer);
        // A change the screen does not show (a setting never saved, NULL, saved empty) hides nothing from the
        // user: the screen is written as it stands.
        if (daOutra.isEmpty())
            gravada = gravar();
    }
    // Reached when the first try was refused and either another station changed a shown field or
    // the retry was refused too. Example: the form read Rodapé "X", another station saved "Y",
    // this user typed "Z" and a new logo; Rodapé is named in both lists and shows "Y", and the
    // logo stays on screen.
    if (!gravada) {
        // After a refused retry the row is read once more, so the screen and m_lidos hold the
        // latest save.
        if (daOutra.isEmpty())
            daOutra = mostrarLinhaMantendoAlteracoes(refazer);
        // Listeners reread the row whichever path led here, since it changed in the database.
        Q_EMIT configuracaoRelida();
        QString aviso =
            QStringLiteral("A configuração foi alterada em outra estação depois que esta janela foi aberta. "
                           "Nada foi gravado.");
        if (!daOutra.isEmpty())
            aviso += QStringLiteral(" A outra estação mudou %1: a janela mostra agora o que está gravado no banco "
                                    "de dados.")
                         .arg(nomesEntreAspas(daOutra));
        if (!refazer.isEmpty())
            aviso += QStringLiteral(" Sua alteração em %1 foi substituída pela da outra estação; refaça-a se "
                                    "quiser mantê-la.")
                         .arg(nomesEntreAspas(refazer));
        aviso += QStringLiteral(" Suas alterações nos outros campos continuam na janela, ainda não gravadas: "
                                "confira e clique em Gravar.");
        vcl::messageDlg(aviso, vcl::MsgDlgType::Warning, vcl::mbOK);
        return;
    }

    // The station's switch is written once the shared row is safe; it takes effect at the next start.
    vcl::IniFile(caminhoArquivoIni())
        .writeBool(QStringLiteral("Etiqueta"), QStringLiteral("EtiquetaMobile"), ui->cbEtiquetaMobile->isChecked());

    vcl::showMessage(QStringLiteral("Configuração Salva com Sucesso"));
    // Emitted after the INI write, so listeners see both settings saved; accept then closes the
    // dialog.
    Q_EMIT configuracaoGravada();
    accept();
}

QStringList TFConfiguracao::mostrarLinhaMantendoAlteracoes(QStringList& refazer)
{
    // Compared as the screen shows them: what the user saw before and sees now, what the user typed.
    const QVariantList telaLida = m_telaLida;
    const QVariantList tela = valoresNaTela();
    // mostrarLinha replaces the screen and m_telaLida, hence the two copies taken before it.
    mostrarLinha();
    const std::vector<CampoDaLinha> campos = camposDaLinha();
    QStringList daOutra;
    for (size_t i = 0; i < campos.size(); ++i) {
        const qsizetype n = qsizetype(i);
        const bool alteradoAqui = tela[n] != telaLida[n];
        // A field the other station changed keeps its new value and is named; it goes into refazer
        // only when the user had also changed it, to something else. A field the other station
        // left alone gets the user's screen value back.
        if (m_telaLida[n] != telaLida[n]) {
            daOutra << campos[i].nome;
            if (alteradoAqui && tela[n] != m_telaLida[n])
                refazer << campos[i].nome;
        } else if (alteradoAqui) {
            mostrarNaTela(campos[i].controle, tela[n]);
        }
    }
    return daOutra;
}

bool TFConfiguracao::gravarSeInalterada(const EscolhasDasListas& escolhas)
{
    db::Table* t = tabela();
    db::Connection& conexao = *t->connection();
    // Another station saving at this moment holds the row a moment only; longer, the user is told to retry.
    const db::LockWaitLimit limite(conexao, std::chrono::seconds(5));
    // The lock, the reread and the write share this transaction; a false return comes before any
    // field is edited.
    db::Transaction transacao(conexao);
    try {
        // The row is locked until the write is committed, so no station's save falls between the look and it.
        conexao.selectValue(
            QStringLiteral("SELECT codimprimeetiqueta FROM %1 WHERE codimprimeetiqueta = :chave FOR UPDATE")
                .arg(t->tableName()),
            {{QStringLiteral("chave"), t->fieldByName(QStringLiteral("codimprimeetiqueta")).value()}});
        // Reread under the lock, so the comparison below sees the last committed save.
        t->refreshRecord();
    } catch (const db::Error& e) {
        // Only a lock wait past the limit becomes the retry message; other errors pass on
        // unchanged.
        if (!db::lockWaitExpired(e))
            throw;
        throw db::Error(QStringLiteral("outra estação está gravando a configuração neste momento; tente de novo em "
                                       "instantes"),
                        db::Error::Kind::Statement, e.serverCode());
    }
    // Any difference from the reading the form showed, even NULL against empty, refuses the write.
    if (!mesmosValores(valoresMostrados(), *m_lidos))
        return false;

    auto definir = [t](const char* nome, const QVariant& valor) {
        t->fieldByName(QLatin1String(nome)).setValue(valor);
    };
    t->edit();
    definir("modelo", escolhas.modelo);
    definir("tipoimpressao", escolhas.tipoImpressao);
    definir("selecaoimpressora", ui->ComboBox3->currentText());
    definir("modeloetiquetaoferta", escolhas.modeloOferta);
    definir("tipoimpressaooferta", escolhas.tipoImpressaoOferta);
    definir("selecaoimpressoraoferta", ui->ComboBox6->currentText());
    definir("impressoraetiqueta3carreiras", ui->ComboBox7->currentText());
    definir("imagemproduto", ui->edtlogomarcaetiqueta->text());
    definir("razaosocialnomealternativo", ui->Edit1->text());
    definir("cnpjcpfalternativo", ui->Edit2->text());
    definir("rodapeetiquetas", ui->Edit3->text());
    definir("enderecoalternativo", ui->Edit5->text());
    definir("telefonealternativo", ui->Edit4->text());
    definir("imagemselosim", ui->edtSelosim->text());
    definir("qrcode", ui->edtQrCode->text());
    definir("codigosim", ui->EdtCodigoSim->text());
    definir("logoetiquetamod7oferta", ui->edtlogoetiquetamod7oferta->text());
    definir("logoetiquetamod8oferta", ui->edtlogoetiquetamod8oferta->text());
    // With no button checked the stored number stays.
    if (rgcodbarraauto->checkedId() >= 0)
        definir("codbarraauto", rgcodbarraauto->checkedId());
    // Button 1 stores true; button 0 or no button stores false.
    definir("imprimirestoque", RadioGroup1->checkedId() > 0);
    // Ids 0 to 2 index OpcoesEtiqueta; with nothing checked the stored text stays.
    if (RGOpcaoEtiqueta->checkedId() >= 0)
        definir("opcaoescolheretiqueta", OpcoesEtiqueta[RGOpcaoEtiqueta->checkedId()]);
    for (const CaixaColuna& c : m_caixas)
        t->fieldByName(c.coluna).setValue(c.caixa->isChecked());
    // post and applyUpdates run before the commit, so the write falls inside the locked
    // transaction.
    t->post();
    t->applyUpdates();
    transacao.commit();
    return true;
}

std::vector<TFConfiguracao::CaixaDeLista> TFConfiguracao::caixasDeLista() const
{
    // Each entry ties a list combo to its list, the name used in messages and the member of
    // EscolhasDasListas that receives its value.
    return {
        {ui->ComboBox1, &ModelosEtiqueta(), "Modelo Etiqueta", &EscolhasDasListas::modelo},
        {ui->ComboBox2, &TiposImpressao(), "Tipo de Impressão", &EscolhasDasListas::tipoImpressao},
        {ui->ComboBox4, &ModelosEtiquetaOferta(), "Modelo Etiqueta de ofertas", &EscolhasDasListas::modeloOferta},
        {ui->ComboBox5, &TiposImpressao(), "Tipo de Impressão de ofertas", &EscolhasDasListas::tipoImpressaoOferta},
    };
}

std::optional<TFConfiguracao::EscolhasDasListas> TFConfiguracao::escolhasDasListas()
{
    EscolhasDasListas escolhas;
    // The first combo whose text is not in its list shows its tab, takes the focus, warns and
    // stops the save; later combos are not checked.
    for (const CaixaDeLista& c : caixasDeLista()) {
        const QString texto = c.combo->currentText();
        // Left empty, a setting stays unset (offer labels a shop does not print); a print says so.
        if (texto.trimmed().isEmpty())
            continue;
        const QString item = ItemDaLista(*c.lista, texto);
        if (item.isEmpty()) {
            ui->PageControl1->setCurrentWidget(ui->TabSheet1);
            c.combo->setFocus();
            vcl::messageDlg(QStringLiteral("\"%1\" não é um item da lista de %2. Escolha um item da lista; a "
                                           "configuração não foi gravada.")
                                .arg(texto, QString::fromUtf8(c.nome)),
                            vcl::MsgDlgType::Warning, vcl::mbOK);
            return std::nullopt;
        }
        // The list's own spelling is stored, so text typed in other letter case is saved as the
        // list writes it.
        escolhas.*c.destino = item;
    }
    return escolhas;
}

void TFConfiguracao::descartarAlteracoes()
{
    // Does nothing without an active table; an open edit is cancelled before the cached updates
    // are dropped.
    db::Table* t = tabela();
    if (!t || !t->isActive())
        return;
    if (t->state() != db::DatasetState::Browse)
        t->cancel();
    if (t->updatesPending())
        t->cancelUpdates();
}

void TFConfiguracao::BitBtn2Click()
{
    // The row returns to the database's values and the model and mode combos are shown from it
    // again before the dialog closes.
    descartarAlteracoes();
    MostrarModeloETipo();
    vcl::showMessage(QStringLiteral("Cancelado com Sucesso"));
    reject();
}

void TFConfiguracao::escolherFigura(QLineEdit* destino)
{
    QFileDialog dlgOpenPic1(this, QStringLiteral("Abrir figura"));
    dlgOpenPic1.setObjectName(QStringLiteral("dlgOpenPic1"));
    dlgOpenPic1.setOption(QFileDialog::DontUseNativeDialog);
    dlgOpenPic1.setFileMode(QFileDialog::ExistingFile);
    dlgOpenPic1.setNameFilters(
        {QStringLiteral("Figuras (*.bmp *.jpg *.jpeg *.png *.gif *.ico)"), QStringLiteral("Todos os arquivos (*)")});
    // The dialog starts in the folder of the stored logo path, whichever edit is being filled, or
    // in the path itself when it names a folder.
    if (db::Table* t = tabela(); t && t->isActive() && !t->isEmpty()) {
        dir = t->fieldByName(QStringLiteral("imagemproduto")).asString();
        if (!dir.isEmpty()) {
            const QFileInfo info(dir);
            dlgOpenPic1.setDirectory(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
        }
    }
    // Cancelling leaves the edit unchanged.
    if (dlgOpenPic1.exec() != QDialog::Accepted || dlgOpenPic1.selectedFiles().isEmpty())
        return;
    const QFileInfo escolhido(dlgOpenPic1.selectedFiles().constFirst());
    // The chosen file's absolute path, with '/' as separator, goes into both dir and the edit; the
    // row gets it only on Gravar.
    dir = escolhido.absolutePath() + u'/' + escolhido.fileName();
    destino->setText(dir);
}

void TFConfiguracao::btn1Click()
{
    escolherFigura(ui->edtlogomarcaetiqueta);
}

void TFConfiguracao::btn2Click()
{
    // Clears the logo path on screen only; the row changes when the user saves.
    ui->edtlogomarcaetiqueta->clear();
}

void TFConfiguracao::btn3Click()
{
    escolherFigura(ui->edtSelosim);
}

void TFConfiguracao::Button1Click()
{
    escolherFigura(ui->edtQrCode);
}
