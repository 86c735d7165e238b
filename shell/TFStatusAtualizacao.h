// The progress window of the database update: a borderless window centred on the screen with the step
// ("Atualizando Banco de Dados Etapa : 5 De : 2493") written inside the progress bar. The release download
// shows its progress in it as well.
#pragma once

#include "shell/AtualizacaoBanco.h"
#include "shell/update/uAtualizacaoSistema.h"

#include <QLabel>
#include <QWidget>
#include <memory>

namespace Ui {
class TFStatusAtualizacao;
}

class TFStatusAtualizacao : public QWidget, public ProgressoAtualizacao, public ProgressoDownload {
    Q_OBJECT
public:
    explicit TFStatusAtualizacao(QWidget* parent = nullptr);
    ~TFStatusAtualizacao() override;

    QLabel* LbStatus = nullptr;
    Ui::TFStatusAtualizacao* ui() const { return m_ui.get(); }

    void aguardandoOutraEstacao() override;
    void iniciar(int maximo) override;
    void etapa(int indice, int ultimo) override;
    void terminar() override;
    void processarEventos() override;

    void iniciarDownload(qint64 total) override;
    void progressoDownload(qint64 baixados, const QString& status) override;
    void terminarDownload(const QString& status) override;

private:
    void mostrar();
    std::unique_ptr<Ui::TFStatusAtualizacao> m_ui;
};

extern TFStatusAtualizacao* FStatusAtualizacao;
