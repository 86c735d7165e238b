// The care-picture dialog ("Seleciona Imagem Para Etiqueta de Composição"): one picture file per tag of the
// composition tag form, typed or browsed. Its "Imprimir" only hands the paths back to the form's `imagem`;
// the job prints. A fresh dialog serves each job.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFEtiquetasComComposicao;
namespace vcl {
class PictureButton;
}
namespace Ui {
class TFSelecionaImagemEtiqueta;
}

class TFSelecionaImagemEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFSelecionaImagemEtiqueta(QWidget* parent = nullptr);
    ~TFSelecionaImagemEtiqueta() override;

    Ui::TFSelecionaImagemEtiqueta* ui;
    std::array<QGroupBox*, 4> grupos{};
    std::array<QLineEdit*, 4> edits{};
    // MOD 6: the composition of each tag, every line of it, at the top of its slot ("LabelComposicao1"...).
    std::array<QLabel*, 4> composicoes{};
    std::array<QPushButton*, 4> pesquisar{}; // Button1, Button3, Button5, Button7
    std::array<QPushButton*, 4> limpar{};    // Button2, Button4, Button6, Button8
    QPushButton* btnBtn_QtdEtOk;
    QPushButton* btnBtn_QtdCancel;
    vcl::PictureButton* btnCopiar;

    QString ModeloEtiqueta;
    QString Dir; // the last picture chosen through "Pesquisar"

    // The file chooser; replaced in tests. Returns the chosen file, empty when cancelled.
    static std::function<QString(QWidget* pai, const QString& pastaInicial)>& EscolherArquivo();

public Q_SLOTS:
    void FormShow();
    void Pesquisar(int n);
    void Limpar(int n);
    void btnCopiarClick();
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Each slot as tall as its composition needs, the slots one under the other, the buttons under them.
    void dispor();
};

extern TFSelecionaImagemEtiqueta* FSelecionaImagemEtiqueta;

// The calling sequence of the jobs: a fresh dialog for `modelo` (empty for the Tag 4x1 job), shown modally,
// freed afterwards. Returns whether it was confirmed.
bool SelecionarImagensComposicao(const QString& modelo);
