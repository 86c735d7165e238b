// How a class declares its mapping, once, from member pointers:
//
//   class TCodigoBarra : public TvxEntidade {
//       VX_META(TCodigoBarra)
//   public:
//       qint32 Codproduto = 0;
//       QString Codigobarra;
//   };
//   const TvxMetaClasse& TCodigoBarra::Meta()
//   {
//       static const TvxMetaClasse meta = TvxMeta<TCodigoBarra>("TCodigoBarra", "DTO.CodigoBarra")
//           .Atributos(Tabela("codigobarra", "codigobarra", "cb"))
//           .Prop<&TCodigoBarra::Codproduto>("Codproduto", Campo("codproduto", "codproduto", "cb"), FKPg(), FKMy())
//           .Prop<&TCodigoBarra::Codigobarra>("Codigobarra", Campo("codigobarra", "codigobarra", "cb"), FormatField(14, 0));
//       return meta;
//   }
//
// Properties are listed in declaration order and their attributes in the order written. The templates only
// record the member's type and address; all the work is done by the non-template code over TvxMetaClasse.
#pragma once

#include "Compartilhados/ORM/vxRTTIHelper.h"

#include <QStringList>
#include <type_traits>

// Owning list of objects of one class (the item class creates new items when JSON is read into the list).
class TvxListaObjetos : public TvxObjeto {
public:
    int Count() const { return int(FItens.size()); }
    TvxObjeto* ItemObjeto(int i) const { return FItens[size_t(i)].get(); }
    void AdicionaObjeto(std::unique_ptr<TvxObjeto> item) { FItens.push_back(std::move(item)); }
    // A new item of the list's class, not yet added.
    std::unique_ptr<TvxObjeto> NovoItem() const { return FCriarItem(); }
    void Clear() { FItens.clear(); }

protected:
    explicit TvxListaObjetos(std::unique_ptr<TvxObjeto> (*criarItem)()) : FCriarItem(criarItem) {}
    std::vector<std::unique_ptr<TvxObjeto>> FItens;

private:
    std::unique_ptr<TvxObjeto> (*FCriarItem)();
};

template <class T>
class TObjectList : public TvxListaObjetos {
    static_assert(std::is_base_of_v<TvxObjeto, T>);

public:
    TObjectList() : TvxListaObjetos([]() -> std::unique_ptr<TvxObjeto> { return std::make_unique<T>(); }) {}
    T* operator[](int i) const { return static_cast<T*>(ItemObjeto(i)); }
    T* Items(int i) const { return (*this)[i]; }
    T* Add(std::unique_ptr<T> item)
    {
        T* p = item.get();
        AdicionaObjeto(std::move(item));
        return p;
    }
    // A new default item, added and returned.
    T* Add() { return Add(std::make_unique<T>()); }

    class const_iterator {
    public:
        explicit const_iterator(typename std::vector<std::unique_ptr<TvxObjeto>>::const_iterator it) : FIt(it) {}
        T* operator*() const { return static_cast<T*>(FIt->get()); }
        const_iterator& operator++()
        {
            ++FIt;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return FIt != o.FIt; }

    private:
        typename std::vector<std::unique_ptr<TvxObjeto>>::const_iterator FIt;
    };
    const_iterator begin() const { return const_iterator(FItens.begin()); }
    const_iterator end() const { return const_iterator(FItens.end()); }
};

// ---- Member type to property kind ------------------------------------------------------------------------------

template <class V, class = void>
struct TvxTipoDe {
    static constexpr TvxTipo Tipo = TvxTipo::Desconhecido;
};
#define VX_TIPO(Cpp, Kind, Nome)                                                                                    \
    template <>                                                                                                     \
    struct TvxTipoDe<Cpp> {                                                                                         \
        static constexpr TvxTipo Tipo = TvxTipo::Kind;                                                              \
        static QString NomeTipo() { return QStringLiteral(Nome); }                                                  \
    }
VX_TIPO(qint32, Integer, "Integer");
VX_TIPO(qint64, Int64, "Int64");
VX_TIPO(bool, Boolean, "Boolean");
VX_TIPO(double, Double, "Double");
VX_TIPO(rtl::Currency, Currency, "Currency");
VX_TIPO(TData, Data, "TDate");
VX_TIPO(THora, Hora, "TTime");
VX_TIPO(TDataHora, DataHora, "TDateTime");
VX_TIPO(QString, String, "string");
VX_TIPO(Variant, Variant, "Variant");
VX_TIPO(TBlob, Blob, "TBlob");
VX_TIPO(QStringList, ArrayString, "TArray<System.String>");
VX_TIPO(QList<qint32>, ArrayInteger, "TArray<System.Integer>");
VX_TIPO(QList<qint64>, ArrayInt64, "TArray<System.Int64>");
VX_TIPO(QList<double>, ArrayDouble, "TArray<System.Double>");
#undef VX_TIPO

template <class T>
struct TvxTipoDe<Nullable<T>> {
    static constexpr TvxTipo Tipo = TvxTipo::Nullable;
    static constexpr TvxTipo Interno = TvxTipoDe<T>::Tipo;
    static_assert(Interno >= TvxTipo::Integer && Interno <= TvxTipo::String, "Nullable of an unknown type");
    static QString NomeTipo() { return QStringLiteral("Nullable<System.%1>").arg(TvxTipoDe<T>::NomeTipo()); }
};

template <class X>
struct TvxTipoDe<std::unique_ptr<X>, std::enable_if_t<std::is_base_of_v<TvxObjeto, X>>> {
    static constexpr TvxTipo Tipo = TvxTipo::Objeto;
    static QString NomeTipo() { return QStringLiteral("class"); }
};

template <class M>
struct TvxMembro;
template <class E, class V>
struct TvxMembro<V E::*> {
    using Classe = E;
    using Valor = V;
};

// ---- The builder ---------------------------------------------------------------------------------------------------

template <class E>
class TvxMeta {
public:
    TvxMeta(const QString& nome, const QString& unidade)
    {
        FMeta.Nome = nome;
        FMeta.Unidade = unidade;
        if constexpr (std::is_default_constructible_v<E>)
            FMeta.Criar = []() -> std::unique_ptr<TvxObjeto> { return std::make_unique<E>(); };
    }

    // Class attributes (Tabela, RelacionamentoPg, RelacionamentoMy), in the order written.
    template <class... A>
    TvxMeta& Atributos(A&&... atributos) &
    {
        (FMeta.Atributos.append(std::make_shared<std::decay_t<A>>(std::forward<A>(atributos))), ...);
        return *this;
    }
    template <class... A>
    TvxMeta&& Atributos(A&&... atributos) &&
    {
        return std::move(Atributos(std::forward<A>(atributos)...));
    }

    // One property: the member, its name and its attributes in the order written.
    template <auto Membro, class... A>
    TvxMeta& Prop(const QString& nome, A&&... atributos) &
    {
        using M = TvxMembro<decltype(Membro)>;
        using V = typename M::Valor;
        static_assert(std::is_base_of_v<typename M::Classe, E>, "member of another class");
        static_assert(TvxTipoDe<V>::Tipo != TvxTipo::Desconhecido, "member type the framework does not know");
        TvxPropriedade p;
        p.Nome = nome;
        p.Tipo = TvxTipoDe<V>::Tipo;
        p.NomeTipo = TvxTipoDe<V>::NomeTipo();
        if constexpr (TvxTipoDe<V>::Tipo == TvxTipo::Nullable)
            p.TipoInterno = TvxTipoDe<V>::Interno;
        (p.Atributos.append(std::make_shared<std::decay_t<A>>(std::forward<A>(atributos))), ...);
        p.FEndereco = [](TvxObjeto* o) -> void* { return &(static_cast<E*>(o)->*Membro); };
        if constexpr (TvxTipoDe<V>::Tipo == TvxTipo::Objeto)
            p.FObjeto = [](TvxObjeto* o) -> TvxObjeto* { return (static_cast<E*>(o)->*Membro).get(); };
        FMeta.Propriedades.push_back(std::move(p));
        return *this;
    }
    template <auto Membro, class... A>
    TvxMeta&& Prop(const QString& nome, A&&... atributos) &&
    {
        return std::move(Prop<Membro>(nome, std::forward<A>(atributos)...));
    }

    operator TvxMetaClasse() && { return std::move(FMeta); }

private:
    TvxMetaClasse FMeta;
};

// Declares the mapping of a class: Meta() gives it, MetaClasse() gives it through a TvxObjeto.
#define VX_META(Classe)                                                                                             \
public:                                                                                                             \
    static const TvxMetaClasse& Meta();                                                                             \
    const TvxMetaClasse* MetaClasse() const override { return &Classe::Meta(); }                                    \
                                                                                                                    \
private:
