// Data-aware lookup combo: lists the rows of `ListSource` by `ListField`, its value is the `KeyField` of the
// chosen row, kept in `DataField` of `DataSource`. Its caption label turns bold while focused, its pop-up
// menu "Limpar" clears the choice, and `_OnChange` follows every change of the key value.
#pragma once

#include "controls/TituloControle.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>
#include <functional>

class LigacaoCampo;
class QAction;
class QLabel;
class QMenu;

namespace db {
class Query;
}

class TDBLookupComboBoxC : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool _01Obrigatorio READ _01Obrigatorio WRITE set_01Obrigatorio)
    Q_PROPERTY(bool _04VerificaDuplicado READ _04VerificaDuplicado WRITE set_04VerificaDuplicado)
    Q_PROPERTY(QString KeyField READ KeyField WRITE setKeyField)
    Q_PROPERTY(QString ListField READ ListField WRITE setListField)
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TDBLookupComboBoxC(QWidget* parent = nullptr);

    bool _01Obrigatorio() const { return m_titulo.obrigatorio(); }
    void set_01Obrigatorio(bool value) { m_titulo.setObrigatorio(value); }
    QLabel* _02Titulo() const { return m_titulo.titulo(); }
    void set_02Titulo(QLabel* label) { m_titulo.setTitulo(label); }
    // Kept with the form; no behaviour.
    bool _04VerificaDuplicado() const { return m_verificaDuplicado; }
    void set_04VerificaDuplicado(bool value) { m_verificaDuplicado = value; }

    std::function<void(QObject* Sender)> _OnEnter;
    std::function<void(QObject* Sender)> _OnExit;
    std::function<void(QObject* Sender)> _OnChange;

    // The list: rows of `ListSource`, shown by `ListField`, identified by `KeyField`.
    db::Query* ListSource() const { return m_lista; }
    void setListSource(db::Query* lista);
    QString KeyField() const { return m_keyField; }
    void setKeyField(const QString& field);
    QString ListField() const { return m_listField; }
    void setListField(const QString& field);

    // The field that keeps the chosen key (optional).
    db::Query* DataSource() const;
    void setDataSource(db::Query* dataSet);
    QString DataField() const;
    void setDataField(const QString& field);

    // Null until a row is chosen; a key that no row has shows nothing.
    QVariant KeyValue() const { return m_keyValue; }
    void setKeyValue(const QVariant& value);
    // Key 0 (no row shown) and, with a data field, that field set to null.
    void Limpar();

    QMenu* menuLimpar() const { return m_pm; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The key value changed: the shown row follows, then `_OnChange`.
    virtual void KeyValueChanged();

private:
    void Entrar();
    void Sair();
    void PreencherLista();
    void MostrarChave();
    void Escolhido(int index);
    void LerCampo();

    TituloControle m_titulo;
    bool m_verificaDuplicado = false;
    QPointer<db::Query> m_lista;
    QList<QMetaObject::Connection> m_conexoesLista;
    QString m_keyField;
    QString m_listField;
    QVariant m_keyValue;
    LigacaoCampo* m_ligacao = nullptr;
    QMenu* m_pm = nullptr;
    QAction* m_mi = nullptr;
    bool m_gravando = false;
};
