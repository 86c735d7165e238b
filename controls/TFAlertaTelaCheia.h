// The full-screen alert of point-of-sale builds; in self-service mode it closes itself after a set time.
#pragma once

#include "controls/TFAlertaBase.h"

#include <memory>

class QTimer;

namespace Ui {
class TFAlertaTelaCheia;
}

class TFAlertaTelaCheia : public TFAlertaBase {
    Q_OBJECT
public:
    explicit TFAlertaTelaCheia(QWidget* parent = nullptr);
    ~TFAlertaTelaCheia() override;

    QTimer* tmFechaAlerta = nullptr;

public slots:
    void tmFechaAlertaTimer();

protected:
    QString TextoToque() const override;
    void AntesDeMostrar() override;
    void DepoisDeMostrarAutoAtendimento() override;

private:
    std::unique_ptr<Ui::TFAlertaTelaCheia> ui;
};

// Set while a full-screen alert is open, empty otherwise.
extern TFAlertaTelaCheia* FAlertaTelaCheia;
