// The windowed alert: a borderless box sized to its text and centred on the screen.
#pragma once

#include "controls/TFAlertaBase.h"

#include <memory>

namespace Ui {
class TFAlerta;
}

class TFAlerta : public TFAlertaBase {
    Q_OBJECT
public:
    explicit TFAlerta(QWidget* parent = nullptr);
    ~TFAlerta() override;

protected:
    QString TextoToque() const override;

private:
    std::unique_ptr<Ui::TFAlerta> ui;
};

// Set while a windowed alert is open (the newest one when alerts nest), empty otherwise.
extern TFAlerta* FAlerta;
