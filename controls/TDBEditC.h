// Data-aware edit: shows one field of the current row, writes what the user typed back when the focus
// leaves, makes its caption label bold while focused, and optionally lets only digits, ',' and '.' be typed.
#pragma once

#include "controls/TituloControle.h"

#include <QLineEdit>
#include <functional>

class LigacaoCampo;
class QLabel;

namespace db {
class Query;
}
namespace vcl {
class DigitsOnlyFilter;
}

class TDBEditC : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool _01Obrigatorio READ _01Obrigatorio WRITE set_01Obrigatorio)
    Q_PROPERTY(bool _03SomenteNumeros READ _03SomenteNumeros WRITE set_03SomenteNumeros)
    Q_PROPERTY(bool _04VerificaDuplicado READ _04VerificaDuplicado WRITE set_04VerificaDuplicado)
    Q_PROPERTY(QString _05FormulaEntrada READ _05FormulaEntrada WRITE set_05FormulaEntrada)
    Q_PROPERTY(QString _06FormulaSaida READ _06FormulaSaida WRITE set_06FormulaSaida)
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TDBEditC(QWidget* parent = nullptr);

    bool _01Obrigatorio() const { return m_titulo.obrigatorio(); }
    void set_01Obrigatorio(bool value) { m_titulo.setObrigatorio(value); }
    QLabel* _02Titulo() const { return m_titulo.titulo(); }
    void set_02Titulo(QLabel* label) { m_titulo.setTitulo(label); }
    bool _03SomenteNumeros() const { return m_somenteNumeros; }
    void set_03SomenteNumeros(bool value);
    // Kept with the form; no behaviour.
    bool _04VerificaDuplicado() const { return m_verificaDuplicado; }
    void set_04VerificaDuplicado(bool value) { m_verificaDuplicado = value; }
    QString _05FormulaEntrada() const { return m_formulaEntrada; }
    void set_05FormulaEntrada(const QString& value) { m_formulaEntrada = value; }
    QString _06FormulaSaida() const { return m_formulaSaida; }
    void set_06FormulaSaida(const QString& value) { m_formulaSaida = value; }

    // The form's handlers, called after the control's own enter / exit work.
    std::function<void(QObject* Sender)> _OnEnter;
    std::function<void(QObject* Sender)> _OnExit;

    db::Query* DataSource() const;
    void setDataSource(db::Query* dataSet);
    QString DataField() const;
    void setDataField(const QString& field);

private:
    void Entrar();
    void Sair();
    void MostrarCampo();
    void GravarCampo();

    TituloControle m_titulo;
    bool m_somenteNumeros = false;
    bool m_gravando = false;
    bool m_verificaDuplicado = false;
    QString m_formulaEntrada;
    QString m_formulaSaida;
    vcl::DigitsOnlyFilter* m_filtro = nullptr;
    LigacaoCampo* m_ligacao = nullptr;
};
