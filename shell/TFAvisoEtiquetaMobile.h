// The small window "AGUARDE IMPRIMINDO ETIQUETAS" shown, not modal, while the mobile queue prints a request.
#pragma once

#include <QDialog>
#include <memory>

class QLabel;
namespace Ui {
class TFAvisoEtiquetaMobile;
}

class TFAvisoEtiquetaMobile : public QDialog {
    Q_OBJECT
public:
    explicit TFAvisoEtiquetaMobile(QWidget* parent = nullptr);
    ~TFAvisoEtiquetaMobile() override;

    QLabel* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFAvisoEtiquetaMobile> m_ui;
};

extern TFAvisoEtiquetaMobile* FAvisoEtiquetaMobile;
